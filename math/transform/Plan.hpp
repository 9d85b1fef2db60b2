// All that the rest of KvMath sees of FFTW.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvmath {

/// What an in-place transform takes and gives. Complex values are interleaved, and nothing is scaled.
enum class Domain {
    complex,  ///< n complex values to n, with exp(-2πi jk/n)
    fromReal, ///< n real values to the first n/2 + 1 bins of the same
    toReal,   ///< the way back from those bins
};

/// All that decides whether one plan can stand in for another.
struct Shape {
    Domain domain;
    std::uint32_t points;
    bool singlePrecision;

    bool operator==(const Shape&) const = default;

    /// The size of the buffer that the transform works in.
    [[nodiscard]] std::size_t bytes() const
    {
        const std::size_t bins = domain == Domain::complex ? points : points / 2 + 1;
        return 2 * bins * (singlePrecision ? sizeof(float) : sizeof(double));
    }
};

/// A planned transform. Any thread may make, run and destroy one at any time.
class Plan {
public:
    /// The buffer only shows its alignment, and is not touched.
    Plan(const Shape& shape, void* buffer);
    ~Plan();
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    /// Whether a new plan for these would be the same as this one.
    [[nodiscard]] bool suits(const Shape& shape, void* buffer) const;

    void execute(void* buffer) const;

    /// FFTW's tables for a plan are at most about as large as the data.
    [[nodiscard]] std::size_t bytes() const { return shape_.bytes(); }

private:
    Shape shape_;
    int threads_;
    int alignment_;
    void* plan_ = nullptr;
};

} // namespace kvmath
