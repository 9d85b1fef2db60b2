#pragma once

namespace kv {

/// One reference on a service, held from a library's load to its unload: the first reference starts the
/// service and the last one cleans it up.
class CountedInit {
public:
    using Step = void (*)();

    CountedInit(unsigned& count, Step init, Step cleanup = nullptr) : count_(count), cleanup_(cleanup)
    {
        if (count_++ == 0 && init != nullptr)
            init();
    }

    ~CountedInit()
    {
        if (--count_ == 0 && cleanup_ != nullptr)
            cleanup_();
    }

    CountedInit(const CountedInit&) = delete;
    CountedInit& operator=(const CountedInit&) = delete;

private:
    unsigned& count_;
    Step cleanup_;
};

} // namespace kv
