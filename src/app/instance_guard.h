#pragma once

#include <QString>

#include <memory>

namespace pd {

// Proof that this process is the one running copy under an instance name.
// While the object lives, every further Acquire of the same name, by any
// process of the same user, is refused. The operating system takes the claim
// back when the process ends, however it ends.
class InstanceGuard {
public:
    virtual ~InstanceGuard() = default;

    // The claim on `instanceName`, or none when another process holds it or
    // no claim could be made.
    static std::unique_ptr<InstanceGuard> acquire(const QString& instanceName);

protected:
    InstanceGuard() = default;
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;
};

}  // namespace pd
