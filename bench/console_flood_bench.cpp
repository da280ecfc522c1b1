// A program that prints 50 MB, run in the whole system on the GTK view (run
// under Xvfb): the real forms and handlers, the real console widget, the
// real shell and JDK. While it prints, the bench watches how the GUI thread
// keeps up (its own 100 ms timeout, a low-priority one that starves first,
// painted frames, the translation and tip timers), the process's resident
// memory, and then how quickly Stop ends a second run. The same program's
// output read from a pipe into nothing is the reference, measured in the
// same run: the machines are shared and noisy.
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/code_editor_page.h"
#include "forms/forms.h"
#include "ide/globals.h"
#include "ide/startup.h"
#include "ide/system_handlers.h"
#include "platform/files.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/handlers.h"
#include "platform/shell_process.h"
#include "platform/web_frame.h"
#include "platform/window_model.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kProgramBytes = 50 * 1000 * 1000;
// Lines of 100 bytes by default (99 characters and "\n"); the first
// argument asks for others (long lines wrap in the console).
std::size_t g_lineBytes = 100;
int Lines() { return static_cast<int>(kProgramBytes / g_lineBytes); }
constexpr int kProbeMs = 100;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

const Clock::time_point g_benchStart = Clock::now();

// Progress on stderr, so a slow phase shows where it is.
void Phase(const char* what) { std::fprintf(stderr, "[%7.2f s] %s\n", Since(g_benchStart), what); }

double Mb(double bytes) { return bytes / 1e6; }
double KbToMb(long kb) { return static_cast<double>(kb) / 1e3; }

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return -1;
}

long RssKb() { return StatusKb("VmRSS"); }

// The Chinese source: a loop of println calls of ASCII lines (fixed
// letters and a 7-digit counter), g_lineBytes with the line feed.
ux::Text FloodSource() {
  std::string fixed;
  for (int i = 0; fixed.size() < g_lineBytes - 8; ++i) fixed += static_cast<char>('a' + i % 26);
  return "类 Flood{\r\n    主方法{\r\n        循环(整数型 i=0; i<" + std::to_string(Lines()) +
         "; i++){\r\n            输出换行(\"" + fixed +
         "\" + (1000000 + i))；\r\n        }\r\n    }\r\n}";
}

// Counts the lookups of the left editor's frame: the translation tick makes
// exactly one when the editor has not changed, and nothing else asks for it
// while the program prints.
class CountingDirectory : public ux::WebFrameDirectory {
 public:
  explicit CountingDirectory(ux::WebFrameDirectory& inner) : inner_(inner) {}
  ux::WebFrame* FindWebFrame(std::string_view window, std::string_view unit) override {
    if (window == "LeftEditorHost") ++leftLookups;
    return inner_.FindWebFrame(window, unit);
  }
  int leftLookups = 0;

 private:
  ux::WebFrameDirectory& inner_;
};

// Resident memory sampled beside the GUI thread, so a busy GUI thread does
// not hide the peak.
class RssSampler {
 public:
  RssSampler() : thread_([this] { Loop(); }) {}
  ~RssSampler() {
    done_ = true;
    thread_.join();
  }
  RssSampler(const RssSampler&) = delete;
  RssSampler& operator=(const RssSampler&) = delete;
  long TakePeakKb() { return peak_.exchange(RssKb()); }

 private:
  void Loop() {
    while (!done_) {
      const long kb = RssKb();
      long seen = peak_.load();
      while (kb > seen && !peak_.compare_exchange_weak(seen, kb)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::atomic<bool> done_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

// Gaps between the runs of something the GUI thread does regularly, each
// with the time it ended (from the start of the watch).
struct Gaps {
  std::vector<double> length, at;
  Clock::time_point last;
  void Reset(Clock::time_point t) {
    length.clear();
    at.clear();
    last = t;
  }
  void Ran(Clock::time_point start) {
    const auto now = Clock::now();
    length.push_back(std::chrono::duration<double>(now - last).count());
    at.push_back(std::chrono::duration<double>(now - start).count());
    last = now;
  }
};

// What the GUI thread manages while the program prints: our own timeout at
// the timers' priority, one at the priority GTK lays out and paints at, the
// main window's painted frames, and the tip timers' ticks.
struct Watch {
  Clock::time_point start = Clock::now();
  Gaps probe, low, paint;
  int tipTicks = 0;
  void Reset() {
    start = Clock::now();
    probe.Reset(start);
    low.Reset(start);
    paint.Reset(start);
    tipTicks = 0;
  }
};

Watch* g_watch = nullptr;

ux::Unit& M(const char* unit) { return ux::Ui().U("MainWindow", unit); }
std::size_t ConsoleSize() { return M("编辑框EX1").text().size(); }

// When the console's text last changed. Looked at from the probe too: the
// output may arrive while a handler runs a loop of its own.
// Also when it passed 10 and 40 MB: the rate between the two is the steady
// one, apart from the start of the JVM and its compiler.
constexpr std::size_t kSteadyFrom = 10 * 1000 * 1000, kSteadyTo = 40 * 1000 * 1000;
struct Growth {
  std::size_t size = 0;
  Clock::time_point first{}, last{}, from{}, to{};
  void Reset() { *this = Growth{ConsoleSize()}; }
  void Look() {
    const std::size_t n = ConsoleSize();
    if (n == size) return;
    size = n;
    last = Clock::now();
    if (first == Clock::time_point{}) first = last;
    if (from == Clock::time_point{} && n >= kSteadyFrom) from = last;
    if (to == Clock::time_point{} && n >= kSteadyTo) to = last;
  }
  double SteadyMbPerSecond() const {
    const double s = std::chrono::duration<double>(to - from).count();
    return s > 0 ? static_cast<double>(kSteadyTo - kSteadyFrom) / 1e6 / s : 0;
  }
};
Growth* g_growth = nullptr;

// Stop pressed as a click comes: from the loop, inside whatever the GUI
// thread runs then (a handler's own loop included), once the console holds
// `at` bytes. The shell is looked at from the loop as well.
struct StopPress {
  std::size_t at = 0;
  pid_t shell = -1;
  bool pressed = false, gone = false;
  std::size_t sizeAtPress = 0;
  Clock::time_point when{};
  double handler = 0, goneAfter = 0;
  Growth after;  // the console from the press on
  void Look() {
    if (!pressed && ConsoleSize() >= at) {
      pressed = true;
      sizeAtPress = ConsoleSize();
      after.Reset();
      when = after.last = Clock::now();
      ux::Ui().UserEvent("MainWindow", "按钮EX8", ux::EventKind::Press);
      handler = Since(when);
    }
    if (!pressed) return;
    after.Look();
    if (!gone && kill(shell, 0) != 0) {
      gone = true;
      goneAfter = Since(when);
    }
  }
};
StopPress* g_stopPress = nullptr;

gboolean OnProbe(gpointer) {
  if (g_stopPress) g_stopPress->Look();
  if (g_growth) g_growth->Look();
  if (g_watch) g_watch->probe.Ran(g_watch->start);
  return G_SOURCE_CONTINUE;
}

gboolean OnLowProbe(gpointer) {
  if (g_watch) g_watch->low.Ran(g_watch->start);
  return G_SOURCE_CONTINUE;
}

void OnAfterPaint(GdkFrameClock*, gpointer) {
  if (g_watch) g_watch->paint.Ran(g_watch->start);
}

double Worst(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

bool RunLoopUntil(const std::function<bool()>& done, double seconds) {
  const auto t0 = Clock::now();
  while (!done()) {
    if (Since(t0) > seconds) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

void RunLoopFor(double seconds) {
  RunLoopUntil([] { return false; }, seconds);
}

GtkWidget* MainToplevel() {
  const std::string title = ux::LocalToUtf8("Ux Java 中文编程");
  GList* all = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* l = all; l; l = l->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
    if (t && title == t) found = GTK_WIDGET(l->data);
  }
  g_list_free(all);
  return found;
}

// The reference: the compiled program's output read from a pipe and dropped.
struct PipeFigures {
  double toFirst = 0, toLast = 0, toSteadyFrom = 0, toSteadyTo = 0;  // seconds from the start
  std::size_t bytes = 0;
  double SteadyMbPerSecond() const {
    const double s = toSteadyTo - toSteadyFrom;
    return s > 0 ? static_cast<double>(kSteadyTo - kSteadyFrom) / 1e6 / s : 0;
  }
};

PipeFigures PipeToNothing(const fs::path& classFolder) {
  const std::string command = "cd '" + classFolder.string() + "' && LC_ALL=zh_CN.GBK java Flood";
  PipeFigures f;
  const auto t0 = Clock::now();
  FILE* p = popen(command.c_str(), "r");
  if (!p) return f;
  std::vector<char> buf(1 << 16);
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) {
    if (f.bytes == 0) f.toFirst = Since(t0);
    if (f.bytes < kSteadyFrom && f.bytes + n >= kSteadyFrom) f.toSteadyFrom = Since(t0);
    if (f.bytes < kSteadyTo && f.bytes + n >= kSteadyTo) f.toSteadyTo = Since(t0);
    f.bytes += n;
  }
  f.toLast = Since(t0);
  pclose(p);
  return f;
}

// Programs the killed shell had started keep running (by design); the
// bench ends those it caused, found by their working folder.
void EndStrayPrograms(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::atoi(name.c_str());
    if (pid == getpid()) continue;
    std::error_code e;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", e);
    if (e) continue;
    if (cwd.string().rfind(folder.string(), 0) == 0) kill(pid, SIGKILL);
  }
}

// The console's text view, found by the name its unit gives the outer widget.
GtkWidget* FindConsoleView(GtkWidget* top) {
  GtkWidget* found = nullptr;
  bool inConsole = false;
  std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
    if (found) return;
    const bool enters = !inConsole && std::strcmp(gtk_widget_get_name(w), "edit-ex1") == 0;
    if (enters) inConsole = true;
    if (inConsole && GTK_IS_TEXT_VIEW(w)) found = w;
    if (GTK_IS_CONTAINER(w))
      gtk_container_forall(
          GTK_CONTAINER(w),
          [](GtkWidget* c, gpointer f) { (*static_cast<std::function<void(GtkWidget*)>*>(f))(c); },
          &walk);
    if (enters) inConsole = false;
  };
  walk(top);
  return found;
}

void PrintGaps(const char* what, const Gaps& g, double seconds) {
  std::size_t worst = 0;
  for (std::size_t i = 1; i < g.length.size(); ++i)
    if (g.length[i] > g.length[worst]) worst = i;
  std::printf("    %-34s %5.1f/s, gap p50 %4.0f / p99 %4.0f / worst %4.0f ms", what,
              static_cast<double>(g.length.size()) / seconds, Percentile(g.length, 0.5) * 1000,
              Percentile(g.length, 0.99) * 1000, Worst(g.length) * 1000);
  if (!g.length.empty()) std::printf(" (ended at +%.2f s)", g.at[worst]);
  std::printf("\n");
}

void PrintWatch(const char* what, const Watch& w, double seconds, int leftLookups) {
  const double s = seconds > 0 ? seconds : 1;
  std::printf("  %s (%.1f s):\n", what, seconds);
  PrintGaps("own 100 ms timeout (ideal 10/s):", w.probe, s);
  PrintGaps("the same at paint priority:", w.low, s);
  PrintGaps("main window painted:", w.paint, s);
  std::printf("    translation timer (1000 ms): %.2f ticks/s; tip timers (3000 ms): %.2f ticks/s\n",
              static_cast<double>(leftLookups) / s, static_cast<double>(w.tipTicks) / s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1)
    g_lineBytes = std::clamp<std::size_t>(std::strtoul(argv[1], nullptr, 10), 20, 100000);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  char pattern[] = "/tmp/ux-flood-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  const fs::path app = root / "app", shellFolder = root / "shell", ref = root / "ref";
  fs::copy(UX_APP_DIR, app, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::create_directory(shellFolder);
  fs::create_directory(ref);
  setenv("UX_SHELL_FOLDER", shellFolder.c_str(), 1);
  setenv("UX_SITE_ADDRESS", "http://127.0.0.1:9", 1);
  setenv("UX_DOWNLOAD_ADDRESS", "http://127.0.0.1:9", 1);
  setenv("UX_OPENER", "/bin/true", 1);
  ux::SetProgramFolder(app.string());

  bool ok = false;
  {
    ux::GtkPlatform platform;
    ux::HandlerTable handlers;
    ux::RegisterSystemHandlers(handlers);
    ux::Runtime runtime(platform, ux::SystemForms(), handlers);
    // The tip timers read the clock once per tick (for the clock label).
    Watch watch;
    runtime.SetClockForTesting([&watch] {
      ++watch.tipTicks;
      const std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      return t;
    });
    CountingDirectory directory(runtime);
    ux::SetWebFrameDirectory(&directory);

    // The program's start, as ux-java runs it, up to the main window.
    ux::InitGlobals();
    runtime.SetExitRoutine(&ux::FreeGlobals);
    ux::ShowSplashWindow();
    auto editorsReady = [&] {
      ux::WebFrame* l = runtime.FindWebFrame("LeftEditorHost", "网页框");
      ux::WebFrame* r = runtime.FindWebFrame("RightEditorHost", "网页框");
      return l && r && l->EditorReady() && r->EditorReady() && ux::g_shell &&
             ux::g_shell->Running();
    };
    GtkWidget* top = nullptr;
    GtkWidget* consoleView = nullptr;
    if (!RunLoopUntil([&] { return runtime.IsLoaded("MainWindow"); }, 30) ||
        !RunLoopUntil(editorsReady, 60) || !(top = MainToplevel()) ||
        !(consoleView = FindConsoleView(top))) {
      std::fprintf(stderr, "the main window, its console, editors or shell did not come up\n");
      return 1;
    }
    Phase("main window, editors and shell up");
    g_signal_connect(gtk_widget_get_frame_clock(top), "after-paint", G_CALLBACK(OnAfterPaint),
                     nullptr);
    GtkTextBuffer* consoleBuffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(consoleView));
    GtkAdjustment* consoleScroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(consoleView));

    // The source in the left editor; the translation tick writes the Java.
    ux::g_leftEditor->Clear();
    ux::g_leftEditor->AppendText(FloodSource());
    ux::Text java;
    if (!RunLoopUntil(
            [&] {
              java = ux::g_rightEditor->GetText();
              return ux::FindText(java, "public class Flood{") != 0 &&
                     ux::FindText(java, "System.out.println(") != 0;
            },
            30)) {
      std::fprintf(stderr, "the translation did not come\n");
      return 1;
    }
    Phase("translated");
    // As opening a project leaves it: the editors' page, with the console.
    M("外形框1").SetShown(true);
    M("外形框2").SetShown(true);
    M("选择夹EX1").SetCurrentPage(3);
    RunLoopUntil([&] { return gtk_widget_get_mapped(consoleView); }, 10);
    RunLoopFor(0.5);
    const int consoleWidth = gtk_widget_get_allocated_width(consoleView);
    const int consoleHeight = gtk_widget_get_allocated_height(consoleView);

    // The reference, from the same Java text; once more at the end.
    std::ofstream(ref / "Flood.java", std::ios::binary) << java;
    const std::string javac = "cd '" + ref.string() + "' && LC_ALL=zh_CN.GBK javac Flood.java";
    if (std::system(javac.c_str()) != 0) {
      std::fprintf(stderr, "javac failed on the translated program\n");
      return 1;
    }
    const PipeFigures refBefore = PipeToNothing(ref);
    Phase("reference measured");

    g_timeout_add(kProbeMs, OnProbe, nullptr);
    g_timeout_add_full(GDK_PRIORITY_REDRAW, kProbeMs, OnLowProbe, nullptr, nullptr);
    RssSampler rss;

    // At rest, for comparison.
    RunLoopFor(1.0);
    g_watch = &watch;
    watch.Reset();
    int lookups = directory.leftLookups;
    RunLoopFor(4.0);
    const double restSeconds = Since(watch.start);
    const Watch rest = watch;
    const int restLookups = directory.leftLookups - lookups;
    Phase("at rest measured");

    // Run 1: the whole 50 MB. The run handler itself keeps the GUI thread
    // for its own pauses; the output is watched from its return.
    RunLoopFor(0.5);
    const long rssBeforeKb = RssKb();
    rss.TakePeakKb();
    const auto runPressed = Clock::now();
    ux::Ui().UserEvent("MainWindow", "按钮EX6", ux::EventKind::Press);
    const double runHandler = Since(runPressed);
    const bool ran = ux::g_runState == ux::kRunStateRan;
    Phase("run pressed; its handler has returned");
    watch.Reset();
    lookups = directory.leftLookups;
    Growth growth;
    growth.Reset();
    g_growth = &growth;
    const std::string lastLine = std::to_string(1000000 + Lines() - 1) + "\n";
    auto sawEverything = [&] {
      growth.Look();
      const std::size_t n = growth.size;
      // The shell's prompt follows the last line; look only at the tail.
      const ux::Text& text = M("编辑框EX1").text();
      return n >= kProgramBytes && text.find(lastLine, n - 4096) != ux::Text::npos;
    };
    const bool complete = RunLoopUntil(sawEverything, 900);
    g_growth = nullptr;
    Phase(complete ? "the last line is in the console" : "gave up waiting for the last line");
    const double floodSeconds = Since(watch.start);
    const Watch during = watch;
    const int floodLookups = directory.leftLookups - lookups;
    const double firstToLast = std::chrono::duration<double>(growth.last - growth.first).count();
    const double pressToLast = std::chrono::duration<double>(growth.last - runPressed).count();
    const std::size_t consoleBytes = ConsoleSize();
    const long rssPeakKb = rss.TakePeakKb();

    // The text view lays the lines out after they came; the view follows
    // the end. Settled: the height has not changed for 2 s.
    watch.Reset();
    lookups = directory.leftLookups;
    double height = -1;
    auto heightChanged = Clock::now();
    const bool laidOut = RunLoopUntil(
        [&] {
          if (gtk_adjustment_get_upper(consoleScroll) != height) {
            height = gtk_adjustment_get_upper(consoleScroll);
            heightChanged = Clock::now();
          }
          return Since(heightChanged) > 2.0;
        },
        300);
    Phase(laidOut ? "the console is laid out" : "gave up waiting for the console's layout");
    const double layoutSeconds = std::chrono::duration<double>(heightChanged - watch.start).count();
    const Watch layout = watch;
    const int layoutLookups = directory.leftLookups - lookups;
    const double endValue = gtk_adjustment_get_value(consoleScroll);
    const double endPage = gtk_adjustment_get_page_size(consoleScroll);
    const double endUpper = gtk_adjustment_get_upper(consoleScroll);
    const bool atEnd = endValue + endPage >= endUpper - 1;
    const int viewChars = gtk_text_buffer_get_char_count(consoleBuffer);
    const std::size_t modelBytes = ConsoleSize();
    const long rssLaidOutKb = RssKb();
    const long rssLayoutPeakKb = rss.TakePeakKb();

    // Run 2: the same program, stopped once 10 MB have reached the console.
    // A press may wait in the runtime's queue behind other work: the run has
    // begun once its last step has emptied the console.
    ux::Ui().UserEvent("MainWindow", "按钮EX6", ux::EventKind::Press);
    Phase("second run pressed");
    StopPress stop;
    stop.at = 10 * 1000 * 1000;
    stop.shell = ux::g_shell->Pid();
    bool reached = RunLoopUntil([] { return ConsoleSize() < kProgramBytes / 2; }, 300);
    if (reached) {
      g_stopPress = &stop;
      reached = RunLoopUntil(
          [&] {
            stop.Look();
            return stop.gone;
          },
          300);
      Phase("stop pressed; the shell is gone");
      // The console stops growing once what was read before Stop is shown.
      RunLoopUntil(
          [&] {
            stop.Look();
            return Since(stop.after.last) > 2.0;
          },
          120);
      g_stopPress = nullptr;
      Phase("the console has stopped growing");
    }
    g_watch = nullptr;
    const std::size_t atStop = stop.sizeAtPress;
    const double stillGrowing = std::chrono::duration<double>(stop.after.last - stop.when).count();
    const std::size_t afterStop = ConsoleSize();
    const long rssAfterStopKb = RssKb();
    EndStrayPrograms(root);
    const PipeFigures refAfter = PipeToNothing(ref);
    Phase("reference measured again");

    // --- the figures -------------------------------------------------------
    std::printf(
        "A program printing %d lines of %zu bytes (%.0f MB) into the console (a text "
        "view of %dx%d px)\n",
        Lines(), g_lineBytes, Mb(kProgramBytes), consoleWidth, consoleHeight);
    for (const PipeFigures* r : {&refBefore, &refAfter}) {
      std::printf(
          "  reference (%s), java into a pipe read and dropped: %.1f MB, first byte after "
          "%.2f s, first to last byte %.2f s (%.1f MB/s)\n",
          r == &refBefore ? "before" : "after", Mb(static_cast<double>(r->bytes)), r->toFirst,
          r->toLast - r->toFirst,
          Mb(static_cast<double>(r->bytes)) / std::max(r->toLast - r->toFirst, 1e-9));
    }
    std::printf(
        "  in the IDE%s: first to last byte in the console %.2f s (%.1f MB/s); Run press "
        "to last byte %.2f s, of which the Run handler holds the GUI thread %.2f s\n",
        complete ? "" : " [the last line NEVER CAME]", firstToLast,
        Mb(static_cast<double>(consoleBytes)) / std::max(firstToLast, 1e-9), pressToLast,
        runHandler);
    const double refMean = (refBefore.SteadyMbPerSecond() + refAfter.SteadyMbPerSecond()) / 2;
    std::printf(
        "  steady rate from 10 to 40 MB: IDE %.1f MB/s, reference %.1f / %.1f MB/s; "
        "IDE / reference mean %.2fx\n",
        growth.SteadyMbPerSecond(), refBefore.SteadyMbPerSecond(), refAfter.SteadyMbPerSecond(),
        growth.SteadyMbPerSecond() / std::max(refMean, 1e-9));
    PrintWatch("GUI at rest", rest, restSeconds, restLookups);
    PrintWatch("GUI while the program prints", during, floodSeconds, floodLookups);
    PrintWatch("GUI while the console lays the text out", layout, layoutSeconds, layoutLookups);
    std::printf(
        "  console laid out %.1f s after the last byte%s; view at the end: %s (%.0f + %.0f "
        "of %.0f px); text view holds %d characters, the model %zu bytes\n",
        layoutSeconds, laidOut ? "" : " [NOT SETTLED]", atEnd ? "yes" : "NO", endValue, endPage,
        endUpper, viewChars, modelBytes);
    std::printf(
        "  memory (VmRSS): before the run %.0f MB; peak while printing %.0f MB; peak while "
        "laying out %.0f MB; laid out %.0f MB; after Stop of the second run %.0f MB\n",
        KbToMb(rssBeforeKb), KbToMb(rssPeakKb), KbToMb(rssLayoutPeakKb), KbToMb(rssLaidOutKb),
        KbToMb(rssAfterStopKb));
    const double consoleMb = Mb(static_cast<double>(consoleBytes));
    std::printf(
        "  the console received %.1f MB; growth over the run's start / bytes received: "
        "peak %.2fx, laid out %.2fx\n",
        consoleMb,
        KbToMb(std::max(rssPeakKb, rssLayoutPeakKb) - rssBeforeKb) / std::max(consoleMb, 1e-9),
        KbToMb(rssLaidOutKb - rssBeforeKb) / std::max(consoleMb, 1e-9));
    std::printf("  Stop pressed during a second run at %.1f MB in the console%s:\n",
                Mb(static_cast<double>(atStop)), reached ? "" : " [STOP NEVER TOOK EFFECT]");
    std::printf(
        "    the press returned after %.0f ms; the shell %s %.0f ms after the press; "
        "the console grew for %.0f ms more (%.2f MB)\n",
        stop.handler * 1000, stop.gone ? "was gone" : "was NOT gone within", stop.goneAfter * 1000,
        stillGrowing * 1000, Mb(static_cast<double>(afterStop - atStop)));
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    std::printf("  load average: %s %s %s\n", one.c_str(), five.c_str(), fifteen.c_str());
    ok = ran && complete && laidOut && atEnd && reached &&
         static_cast<std::size_t>(viewChars) == modelBytes;
  }
  Phase("the system is down");
  EndStrayPrograms(root);
  fs::remove_all(root);
  return ok ? 0 : 1;
}
