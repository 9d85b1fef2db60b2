// The fields of a binary file are few bytes among many samples. So every other change goes to them alone, and
// leaves the rest of the file where it is.
#include <cstddef>
#include <cstdint>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed)
{
    constexpr std::size_t fieldBytes = 320;
    if (seed % 2 == 0 || size < fieldBytes)
        return LLVMFuzzerMutate(data, size, maxSize);
    LLVMFuzzerMutate(data, fieldBytes, fieldBytes);
    return size;
}
