/*
 * Maps an errno value to text the user can read, through one switch that holds no state.
 */
#include "base/errno_text.h"

#include <cerrno>
#include <cstring>

namespace pd {

QString ErrnoText(int err) {
    switch (err) {
        case ENOENT:
            return QStringLiteral("ファイルまたはフォルダーがありません");
        case EACCES:
            return QStringLiteral("アクセスが拒否されました");
        case EISDIR:
            return QStringLiteral("フォルダーです");
        case ENOSPC:
            return QStringLiteral("ディスクに空きがありません");
        case EMFILE:
            return QStringLiteral("開いているファイルが多すぎます");
        case EIO:
            return QStringLiteral("入出力エラーが起きました");
        case EFBIG:
            return QStringLiteral("ファイルが大きすぎます");
        case EROFS:
            return QStringLiteral("読み取り専用のファイルシステムです");
        default:
            // strerror may reuse its buffer on a later call; the QString holds its own converted
            // copy, so the result outlives that.
            return QString::fromLocal8Bit(std::strerror(err));
    }
}

}  // namespace pd
