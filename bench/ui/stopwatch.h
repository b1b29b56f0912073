#pragma once
/// @file Times a span many times over and gives the median, in the unit asked for.

#include <algorithm>
#include <chrono>
#include <ratio>
#include <vector>

namespace avelko::bench {

/// @brief Medians rather than means: a busy machine adds rare long samples.
template <typename Unit = std::milli>
class Stopwatch {
public:
    void start() { begin = std::chrono::steady_clock::now(); }
    void stop()
    {
        samples.push_back(std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - begin).count());
    }
    double median()
    {
        if (samples.empty())
            return 0;
        auto middle = samples.begin() + samples.size() / 2;
        std::nth_element(samples.begin(), middle, samples.end());
        return *middle;
    }

private:
    std::chrono::steady_clock::time_point begin;
    std::vector<double> samples;
};

}  // namespace avelko::bench
