/*
 * Looks up a look by name in a built-in table and applies it. The style sheet is opened before
 * anything changes, so a failure leaves the current look untouched and only shows a warning.
 */
#include "app/visual_style.h"

#include "app/error_text.h"
#include "app/slate_gray_palette.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

#include <array>

namespace pd {

std::span<const VisualStyle> VisualStyles() {
    // Static, because the span and the pointers from FindVisualStyle refer into this array after
    // the call returns.
    static const std::array<VisualStyle, 1> styles{{
        {QStringLiteral("Windows10 SlateGray"), QStringLiteral(":/styles/windows10-slategray.qss"), SlateGrayPalette},
    }};
    return styles;
}

const VisualStyle* FindVisualStyle(QStringView name) {
    for (const VisualStyle& style : VisualStyles())
        if (name.compare(style.name, Qt::CaseInsensitive) == 0) return &style;
    return nullptr;
}

bool TrySetStyle(QApplication& app, QStringView name, MessagePresenter& presenter) {
    const VisualStyle* style = FindVisualStyle(name);
    QFile sheet(style ? style->styleSheetResource : QString());
    // An unknown name and a sheet that cannot be opened end in the same warning.
    if (!style || !sheet.open(QIODevice::ReadOnly)) {
        presenter.show(MessagePresenter::Icon::Warning, QString::fromUtf16(kErrorBoxCaption),
                       QStringLiteral("表示スタイル「%1」が見つかりません。標準の見た目で続けます").arg(name));
        return false;
    }
    // QApplication takes ownership of the created style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(style->palette());
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

}  // namespace pd
