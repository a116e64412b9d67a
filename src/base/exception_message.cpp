#include "base/exception_message.h"

#include "base/failure.h"

#include <new>

namespace pd {

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Failure& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        // Its what() is the library's type name, which tells a user nothing.
        return QStringLiteral("メモリが足りません");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return {};
}

}  // namespace pd
