#include "app/instance_name.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char16_t* path;
    const char16_t* name;
};

TEST(InstanceName, FileNameWithoutDirectoryAndExtensionLowerCased) {
    const NameCase cases[] = {
        {u"Viewer.exe", u"viewer"},
        {u"/dir/VIEWER.EXE", u"viewer"},
        {u"/other/dir/Viewer.exe", u"viewer"},
        {u"My.Viewer.exe", u"my.viewer"},
        {u"/opt/noext", u"noext"},
        {u"/opt/NoExt", u"noext"},
        {u"/usr/local/bin/parleydeck", u"parleydeck"},
        {u"/dotted.dir/viewer", u"viewer"},  // a "." in a directory is no extension
        {u"/opt/viewer.", u"viewer"},
        {u"/opt/.hidden", u""},
        {u"/opt/viewer2.exe", u"viewer2"},
        {u"/opt/ÄRGER.bin", u"ärger"},
        {u"/opt/ビューア.exe", u"ビューア"},
        // One code unit at a time, so the length never changes: a letter whose
        // lower case needs two code units stays as it is.
        {u"/opt/\u0130X", u"\u0130x"},
        {u"", u""},
    };
    for (const NameCase& c : cases) {
        const QString path = QString::fromUtf16(c.path);
        EXPECT_EQ(pd::InstanceName(path), QString::fromUtf16(c.name)) << path.toStdString();
    }
}

}  // namespace
