#pragma once
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

// Wall-clock and processor time of this thread (the database engine works in it: SQLite inside,
// the PostgreSQL client waiting on the server).
struct Stopwatch
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point wall = Clock::now();
    double cpu = threadCpuMs();
    static double threadCpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    double wallMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - wall).count(); }
    double cpuMs() const { return threadCpuMs() - cpu; }
};

struct Lap { double wall = 0; double cpu = 0; };

inline Lap lapOf(const Stopwatch &watch)
{
    return {watch.wallMs(), watch.cpuMs()};
}

// Each iteration times the floor and then the operation measured, one right after the other, so
// both meet the same load of the machine. The benchmark's time is the operation's wall-clock time;
// the counters give the floor's and the operation's time as a multiple of it (wall-clock and
// processor time of this thread).
class FloorRatio
{
public:
    void floor(Lap lap) { m_floor.wall += lap.wall; m_floor.cpu += lap.cpu; }
    void measured(benchmark::State &state, Lap lap)
    {
        m_measured.wall += lap.wall;
        m_measured.cpu += lap.cpu;
        state.SetIterationTime(lap.wall / 1000.0);
    }
    void report(benchmark::State &state) const
    {
        if (m_floor.wall <= 0 || m_floor.cpu <= 0)
            return;
        state.counters["floor_ms"] = benchmark::Counter(m_floor.wall, benchmark::Counter::kAvgIterations);
        state.counters["x_floor"] = m_measured.wall / m_floor.wall;
        state.counters["x_floor_cpu"] = m_measured.cpu / m_floor.cpu;
    }

private:
    Lap m_floor;
    Lap m_measured;
};

