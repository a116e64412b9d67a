#include "app/instance_guard.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace pd {
namespace {

// An abstract-namespace socket holds the claim: binding it is atomic, it
// leaves no file behind, and the kernel unbinds it when the last descriptor
// closes, also after a crash. The user id is part of the name so that copies
// run by different users do not refuse each other.
class AbstractSocketGuard final : public InstanceGuard {
public:
    explicit AbstractSocketGuard(int fd) : fd_(fd) {}
    ~AbstractSocketGuard() override { ::close(fd_); }

private:
    int fd_;
};

QByteArray SocketName(const QString& instanceName) {
    const QByteArray prefix = "parleydeck-instance/" + QByteArray::number(::getuid()) + '/';
    const QByteArray name = instanceName.toUtf8();
    constexpr qsizetype kRoom = sizeof(sockaddr_un::sun_path) - 1;  // after the leading NUL
    if (prefix.size() + 2 + name.size() <= kRoom) return prefix + "n/" + name;
    // Too long for the address: a digest keeps distinct names distinct.
    return prefix + "h/" + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex();
}

}  // namespace

std::unique_ptr<InstanceGuard> InstanceGuard::acquire(const QString& instanceName) {
    const QByteArray name = SocketName(instanceName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays NUL: that selects the abstract namespace.
    std::memcpy(address.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(name.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<AbstractSocketGuard>(fd);
}

}  // namespace pd
