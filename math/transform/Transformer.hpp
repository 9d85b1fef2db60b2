#pragma once

#include "math/transform/Cache.hpp"
#include "math/transform/Plan.hpp"

#include <KvCore/platform/Memory.hpp>

#include <optional>
#include <span>
#include <type_traits>

namespace kvmath {

template <class Real>
Shape shapeOf(Domain domain, std::size_t points)
{
    return {domain, static_cast<std::uint32_t>(points), std::is_same_v<Real, float>};
}

/// A plan and the buffer that it works in. Both are borrowed, so making one for each transform costs little.
class Transformer {
public:
    /// With a buffer of shape.bytes() that is the caller's, or null for one of its own.
    explicit Transformer(const Shape& shape, void* buffer = nullptr);

    [[nodiscard]] const Shape& shape() const { return shape_; }

    /// The buffer as numbers of the shape's precision. At first it holds anything.
    template <class Real>
    [[nodiscard]] std::span<Real> buffer() const
    {
        return {static_cast<Real*>(buffer_), shape_.bytes() / sizeof(Real)};
    }

    void run() { plan_->execute(buffer_); }

    /// Fills a complex buffer from split values, and with zeros where they are fewer than its points.
    template <class Real>
    void load(std::span<const Real> re, std::span<const Real> im)
    {
        const std::span<Real> values = buffer<Real>();
        for (std::size_t i = 0; i < re.size(); ++i) {
            values[2 * i] = re[i];
            values[2 * i + 1] = im[i];
        }
        std::ranges::fill(values.subspan(2 * re.size()), Real{0});
    }

    /// The complex transform of split values, as many as the shape has points, of either type.
    template <class Real>
    void transform(std::span<Real> re, std::span<Real> im, std::int8_t type);

    struct WorkSpace {
        explicit WorkSpace(std::size_t size);
        [[nodiscard]] std::size_t bytes() const { return block.size(); }
        kv::platform::VirtualBlock block;
    };

private:
    Shape shape_;
    std::optional<Cache<WorkSpace>::Loan> workSpace_;
    void* buffer_;
    Cache<Plan>::Loan plan_;
};

/// doFFT and doFFT_32 as they are called inside the library: a failure throws.
template <class Real>
void transform(std::span<Real> re, std::span<Real> im, std::int8_t type)
{
    Transformer(shapeOf<Real>(Domain::complex, re.size())).transform(re, im, type);
}

} // namespace kvmath
