// Watches a program's window from the X server's side: starts the program, and times from its
// exec to its first window mapped and to the first picture in it (rows of the window no longer
// all black); then, if asked, its CPU time over an idle stretch; then ends it (or lets it end by
// itself) and gives its peak memory.
// Usage: bench_window_watch [--settle MS] [--idle MS] [--wait] -- PROGRAM [ARG...]
// Prints one line: map_ms=... picture_ms=... idle_cpu_s=... threads=... peak_mb=... status=...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRows = 8;
constexpr double kGiveUpMs = 10000;

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A window that went away between the event and the look at it is no error here.
int ignore_errors(Display*, XErrorEvent*) {
  return 0;
}

// Whether any of a few rows across the window holds a pixel that is not black.
bool shows_a_picture(Display* d, Window w) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable || a.width <= 0) {
    return false;
  }
  for (int i = 0; i < kSampleRows; ++i) {
    int y = a.height * (2 * i + 1) / (2 * kSampleRows);
    XImage* row = XGetImage(d, w, 0, y, a.width, 1, AllPlanes, ZPixmap);
    if (row == nullptr) return false;
    bool lit = false;
    for (int x = 0; x < a.width && !lit; ++x) lit = (XGetPixel(row, x, 0) & 0xffffff) != 0;
    XDestroyImage(row);
    if (lit) return true;
  }
  return false;
}

// CPU time of every thread of the process so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::string dir = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  if (DIR* tasks = opendir(dir.c_str())) {
    while (dirent* e = readdir(tasks)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(dir + "/" + e->d_name + "/schedstat");
      double ns = 0;
      if (in >> ns) total += ns / 1e9;
    }
    closedir(tasks);
  }
  return total;
}

// How many threads the process has.
int threads(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// Sleeps for `ms` while the X events pile up unread (nothing is asked of the server).
void pause_ms(double ms) {
  if (ms <= 0) return;
  timespec ts{static_cast<time_t>(ms / 1000),
              static_cast<long>(static_cast<long long>(ms * 1e6) % 1000000000)};
  nanosleep(&ts, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  double settle_ms = 0, idle_ms = 0;
  bool wait_for_exit = false;
  int first = 1;
  for (; first < argc; ++first) {
    std::string a = argv[first];
    if (a == "--") {
      ++first;
      break;
    }
    if (a == "--settle" && first + 1 < argc) {
      settle_ms = std::atof(argv[++first]);
    } else if (a == "--idle" && first + 1 < argc) {
      idle_ms = std::atof(argv[++first]);
    } else if (a == "--wait") {
      wait_for_exit = true;
    } else {
      std::fprintf(stderr, "bench_window_watch: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr,
                 "usage: bench_window_watch [--settle MS] [--idle MS] [--wait] -- PROGRAM...\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "bench_window_watch: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    std::perror("bench_window_watch: exec");
    _exit(127);
  }
  std::vector<Window> mapped;
  double map_ms = -1, picture_ms = -1;
  bool exited = false;
  int status = 0;
  rusage usage{};
  while (picture_ms < 0 && now_ms() - t0 < kGiveUpMs) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == MapNotify && ev.xmap.event == root) {
        if (map_ms < 0) map_ms = now_ms() - t0;
        mapped.push_back(ev.xmap.window);
      }
    }
    for (Window w : mapped) {
      if (shows_a_picture(d, w)) {
        picture_ms = now_ms() - t0;
        break;
      }
    }
    if (wait4(pid, &status, WNOHANG, &usage) == pid) {
      exited = true;
      break;
    }
    if (picture_ms < 0) pause_ms(0.2);
  }
  double idle_cpu = -1;
  int thread_count = 0;
  if (!exited) {
    pause_ms(settle_ms);
    thread_count = threads(pid);
    if (idle_ms > 0) {
      double c0 = cpu_seconds(pid);
      pause_ms(idle_ms);
      idle_cpu = cpu_seconds(pid) - c0;
    }
    if (!wait_for_exit) kill(pid, SIGTERM);
    wait4(pid, &status, 0, &usage);
  }
  XCloseDisplay(d);
  std::printf("map_ms=%.1f picture_ms=%.1f idle_cpu_s=%.4f threads=%d peak_mb=%.1f status=%d\n",
              map_ms, picture_ms, idle_cpu, thread_count, usage.ru_maxrss / 1024.0,
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
