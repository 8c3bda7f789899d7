// The receive path against a plain read: 10 MB of raw data lines go through a
// pseudo-terminal, read in large blocks and thrown away, and through CommLink's
// receive thread (byte handling, progress, data file in the temporary folder),
// a few rounds each. Prints the best rate of each and their ratio; the receive
// path should reach at least half the plain rate. The CPU times help to read the
// rates on a busy machine, where waiting for a processor dominates both.

#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "link/CommLink.h"
#include "platform/serial/Port.h"
#include "platform/serial/Pty.h"
#include "sim/SimData.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kBytes = 10 * 1000 * 1000;
constexpr int kRounds = 5;

// Raw data blocks of a GW-8 logger measuring every minute, until 10 MB are there.
std::string rawData() {
    const sim::ModelInfo& model = sim::modelInfo(params::Model::GW8);
    const sim::Station station{"0815", "4711", u"Musterbach"};
    std::string data;
    std::int64_t day = 1'700'000'000 / 86400 * 86400;
    while (data.size() < kBytes) {
        data += sim::rawDataBlocks(model, station, 1, day, day + 86399, 1);
        day += 86400;
    }
    return data + '\x04';
}

// Writes everything into the master side, waiting while the pty is full.
void feed(int master, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(master, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd p{master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double mbPerSecond(std::size_t bytes, Clock::duration d) {
    return static_cast<double>(bytes) / 1e6 / std::chrono::duration<double>(d).count();
}

class EndWaiter : public ui::Poster {
public:
    void post(ui::WindowId, int code, ui::Payload) override {
        if (code != comm::LINK_END) return;
        std::lock_guard lock(mutex_);
        ended_ = true;
        cv_.notify_all();
    }
    void postMessageBox(ui::WindowId, std::u16string, std::u16string, ui::Icon) override {}
    void postSetText(ui::WindowId, int, std::u16string) override { ++shown; }
    void postAddItem(ui::WindowId, int, std::u16string) override {}
    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return ended_; });
    }
    std::size_t shown = 0;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool ended_ = false;
};


struct Run {
    Clock::duration wall{};
    double cpu = 0;
};

// Plain: read what is there in 64 KiB blocks until everything arrived.
Run plainRead(serial::Pty& pty, const std::string& data) {
    serial::Port port;
    if (!port.open(pty.slavePath(), 0)) std::exit(1);
    const auto start = Clock::now();
    const double cpu0 = cpuSeconds();
    std::thread writer(feed, pty.masterFd(), std::cref(data));
    static std::uint8_t buffer[1 << 16];
    std::size_t got = 0;
    while (got < data.size()) {
        port.wait();
        long n;
        while ((n = port.read(buffer, sizeof buffer)) > 0) got += static_cast<std::size_t>(n);
    }
    Run run{Clock::now() - start, 0};
    writer.join();
    run.cpu = cpuSeconds() - cpu0;
    return run;
}

// The receive path: CommLink in RawData writing the data file, until LINK_END.
Run receivePath(serial::Pty& pty, const std::string& data, const std::string& file, std::size_t& shown) {
    EndWaiter poster;
    comm::CommLink link(poster);
    if (!link.openPort(pty.slavePath(), 0) || !link.createDataFile(file)) std::exit(1);
    link.linkState = comm::RawData;
    const auto start = Clock::now();
    const double cpu0 = cpuSeconds();
    std::thread writer(feed, pty.masterFd(), std::cref(data));
    poster.wait();
    Run run{Clock::now() - start, 0};
    writer.join();
    run.cpu = cpuSeconds() - cpu0;
    link.closePort();
    shown = poster.shown;
    return run;
}

}  // namespace

int main() {
    const std::string data = rawData();
    serial::Pty pty;
    if (!pty.ok()) {
        std::fprintf(stderr, "Kein Pseudo-Terminal\n");
        return 1;
    }
    const std::string file = (std::filesystem::temp_directory_path() / "stavrix-bench.rdt").string();
    // The machine may be busy with other work: the best of a few rounds counts.
    Run plain{Clock::duration::max(), 0}, link{Clock::duration::max(), 0};
    std::size_t shown = 0;
    bool fileOk = true;
    for (int round = 0; round < kRounds; ++round) {
        Run p = plainRead(pty, data);
        if (p.wall < plain.wall) plain = p;
        Run l = receivePath(pty, data, file, shown);
        if (l.wall < link.wall) link = l;
        fileOk = fileOk && std::filesystem::file_size(file) == data.size();
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);

    const double plainRate = mbPerSecond(data.size(), plain.wall);
    const double linkRate = mbPerSecond(data.size(), link.wall);
    std::printf("%zu bytes of raw data lines through a pty, best of %d rounds\n", data.size(), kRounds);
    std::printf("plain read:    %8.1f MB/s  (%.3f s CPU, writer included)\n", plainRate, plain.cpu);
    std::printf("receive path:  %8.1f MB/s  (%.3f s CPU, writer included; %zu progress texts)\n", linkRate,
                link.cpu, shown);
    std::printf("ratio:         %8.2f\n", linkRate / plainRate);
    if (!fileOk) std::printf("the data file did not hold every byte\n");
    return fileOk ? 0 : 1;
}
