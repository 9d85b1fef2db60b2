#include "Guard.hpp"

#include <new>
#include <stdexcept>

namespace kv {
namespace {

int reportUnexpected(const char* details, const char* text)
{
    constexpr Origin origin{Module{"Core/Software/KvCore/Guard"}, "guarded"};
    detail::writeRecord(logLevel::error, origin, details);
    detail::writeRecord(logLevel::error, origin, text);
    setErrorText(text);
    return status::internalError;
}

} // namespace

int statusOfCurrentException() noexcept
{
    try {
        throw;
    } catch (const TraceException& failure) {
        return failure.getStatus();
    } catch (const std::bad_alloc& failure) {
        return reportUnexpected(failure.what(), message::outOfMemory);
    } catch (const std::length_error& failure) { // a container was asked for more than any memory holds
        return reportUnexpected(failure.what(), message::outOfMemory);
    } catch (const std::exception& failure) {
        return reportUnexpected(failure.what(), message::internalError);
    } catch (...) {
        return reportUnexpected("Exception of an unknown type.", message::internalError);
    }
}

} // namespace kv
