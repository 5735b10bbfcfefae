// The whole program as a player starts it, under a private X server (Xvfb):
//  - from the process start to the splash first painted (target 300 ms), over several starts
//    after one untimed start that fills the disk and font caches;
//  - the resident memory a few seconds later, when the splash has gone and the welcome view is
//    docked (target 75 MiB).
//  - for reference, the same for an empty 602 x 602 Qt window in a process of its own (this
//    benchmark run with --empty-window), and the ratio of the two: what Qt and the X server
//    cost before any program code runs, on this machine and under its present load.
// The program reports the splash's first paint itself when ORVANTA_STARTUP_PROBE is set; both
// sides read the same steady clock. SDL's dummy driver stands in for the sound card unless
// SDL_AUDIODRIVER says otherwise. ORVANTA_BENCH_DISPLAY names an X display to use instead.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kProgram = std::string(ORVANTA_BIN_DIR) + "/orvanta";
const char* const kProbe = "orvanta-startup-probe splash-painted ";
std::string display; // ":N" of the X server the program runs on

struct Child {
    pid_t pid = -1;
    int output = -1; // read end of the child's stderr, or Xvfb's display number
};

// Starts argv with `extra` added to the environment; the child's stderr (or, with
// toFd3, its fd 3) comes back through a pipe, everything else goes to /dev/null.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, bool toFd3 = false)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced)
            envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), extra.begin(), extra.end());
    std::vector<char*> envp, args;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& s : argCopy)
        args.push_back(s.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (toFd3) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    } else {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    }
    Child child;
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.output = pipeFds[0];
    return child;
}

// Reads the child's output until a line starts with `prefix`; returns the rest of that line.
std::optional<std::string> awaitLine(int fd, const std::string& prefix, std::chrono::milliseconds limit)
{
    const auto until = Clock::now() + limit;
    std::string buffer;
    for (;;) {
        for (size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1)) {
            if (buffer.compare(0, prefix.size(), prefix) == 0)
                return buffer.substr(prefix.size(), end - prefix.size());
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt; // the child has gone
        buffer.append(chunk, size_t(n));
    }
}

void end(Child& child)
{
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
                child.pid = -1;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        if (child.pid > 0) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
    }
    if (child.output >= 0)
        close(child.output);
    child = {};
}

// CPU time (user + system) a process, or one of its threads, has used so far, in ms.
double cpuMs(const std::string& statPath)
{
    std::ifstream stat(statPath);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t afterName = text.rfind(')'); // the name may hold spaces
    if (afterName == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) { // fields 14 and 15: utime, stime
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return 1000.0 * double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// VmRSS or VmHWM of a process, in MiB.
double statusMiB(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, std::strlen(field), field) == 0)
            return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0; // reported in kB
    }
    return 0;
}

std::vector<std::string> programEnvironment()
{
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    return {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "ORVANTA_STARTUP_PROBE=1",
            std::string("SDL_AUDIODRIVER=") + (audio && *audio ? audio : "dummy")};
}

struct CpuUse {
    double process = 0, guiThread = 0, guiThreadWaiting = 0;
};

// How long a thread has waited, ready to run, for a CPU: the share of a busy machine.
double runQueueMs(const std::string& schedstatPath)
{
    std::ifstream schedstat(schedstatPath);
    long long running = 0, waiting = 0;
    schedstat >> running >> waiting;
    return double(waiting) / 1e6;
}

// The reference: an empty window that reports its first paint as the splash does.
class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        static bool reported = false;
        if (reported)
            return;
        reported = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "%s%lld\n", kProbe,
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
    }
};

int runEmptyWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(602, 602);
    window.show();
    return app.exec();
}

std::vector<std::string> emptyWindowCommand()
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return {std::string(self, n > 0 ? size_t(n) : 0), "--empty-window"};
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Starts the program (or the reference window) and waits for its first paint; the time from
// the start, or none. The CPU time used by then tells the program's own cost apart from
// waiting for a busy machine.
std::optional<double> startToSplash(Child& program, CpuUse* cpu = nullptr,
                                    const std::vector<std::string>& command = {kProgram})
{
    const auto started = Clock::now();
    program = spawn(command, programEnvironment());
    if (program.pid < 0)
        return std::nullopt;
    const auto line = awaitLine(program.output, kProbe, 20s);
    if (!line)
        return std::nullopt;
    if (cpu) {
        const std::string proc = "/proc/" + std::to_string(program.pid);
        cpu->process = cpuMs(proc + "/stat");
        cpu->guiThread = cpuMs(proc + "/task/" + std::to_string(program.pid) + "/stat");
        cpu->guiThreadWaiting = runQueueMs(proc + "/task/" + std::to_string(program.pid) + "/schedstat");
    }
    const Clock::time_point painted{std::chrono::nanoseconds(std::atoll(line->c_str()))};
    return std::chrono::duration<double, std::milli>(painted - started).count();
}

void BM_StartToSplash(benchmark::State& state)
{
    CpuUse cpu;
    for (auto _ : state) {
        Child program;
        const auto ms = startToSplash(program, &cpu);
        end(program);
        if (!ms) {
            state.SkipWithError("the splash was never painted");
            return;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
    state.counters["cpu_ms"] = cpu.process;
    state.counters["gui_thread_cpu_ms"] = cpu.guiThread;
    state.counters["gui_thread_waiting_for_cpu_ms"] = cpu.guiThreadWaiting;
}
BENCHMARK(BM_StartToSplash)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_EmptyWindowToPaint(benchmark::State& state)
{
    for (auto _ : state) {
        Child window;
        const auto ms = startToSplash(window, nullptr, emptyWindowCommand());
        end(window);
        if (!ms) {
            state.SkipWithError("the empty window was never painted");
            return;
        }
        state.SetIterationTime(*ms / 1000.0);
    }
}
BENCHMARK(BM_EmptyWindowToPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The splash against the reference, start by start in turn, so both see the same load.
void BM_SplashOverEmptyWindow(benchmark::State& state)
{
    std::vector<double> splash, empty;
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) {
            Child program, window;
            const auto a = startToSplash(program);
            end(program);
            const auto b = startToSplash(window, nullptr, emptyWindowCommand());
            end(window);
            if (!a || !b) {
                state.SkipWithError("a start was never painted");
                return;
            }
            splash.push_back(*a);
            empty.push_back(*b);
        }
    }
    state.counters["splash_ms"] = medianOf(splash);
    state.counters["empty_window_ms"] = medianOf(empty);
    state.counters["ratio"] = medianOf(splash) / std::max(1e-3, medianOf(empty));
}
BENCHMARK(BM_SplashOverEmptyWindow)->Unit(benchmark::kSecond)->Iterations(1);

// The splash closes itself after about 1.8 s; the welcome view is docked right after.
void BM_ResidentMemory(benchmark::State& state)
{
    double rss = 0, peak = 0;
    for (auto _ : state) {
        Child program;
        const bool shown = startToSplash(program).has_value();
        if (shown)
            std::this_thread::sleep_for(4s);
        const bool alive = shown && waitpid(program.pid, nullptr, WNOHANG) == 0;
        if (alive) {
            rss = statusMiB(program.pid, "VmRSS:");
            peak = statusMiB(program.pid, "VmHWM:");
        }
        end(program);
        if (!alive) {
            state.SkipWithError("the program did not reach its welcome view");
            return;
        }
    }
    state.counters["rss_mib"] = rss;
    state.counters["peak_mib"] = peak;
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--empty-window") == 0)
        return runEmptyWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Child xserver;
    if (const char* given = std::getenv("ORVANTA_BENCH_DISPLAY"); given && *given) {
        display = given;
    } else {
        // -displayfd: Xvfb takes a free display number and writes it once it accepts clients.
        xserver =
            spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, true);
        const auto number = xserver.pid > 0 ? awaitLine(xserver.output, "", 20s) : std::nullopt;
        if (!number || number->empty()) {
            std::fprintf(stderr, "bench_app_startup: could not start Xvfb\n");
            end(xserver);
            return 1;
        }
        display = ":" + *number;
    }

    Child warmUp; // fills the page cache and fontconfig's cache; not timed
    startToSplash(warmUp);
    end(warmUp);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    end(xserver);
    return 0;
}
