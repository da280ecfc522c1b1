// A program that never stops printing, run for a minute in the whole system
// on the GTK view (run under Xvfb): the real forms and handlers, the real
// console widget, the real shell and JDK. While it prints, the bench
// watches the process's resident memory, how the GUI thread keeps up (its
// own 100 ms timeout, a low-priority one that starves first, painted frames,
// the translation and tip timers, a read of the left editor's page), and
// how fast the console takes the output in. Then Stop is pressed, the
// console is emptied with Enter in the command box, and the memory is
// looked at again. The same program's output read from a pipe into nothing
// is the reference, measured in the same run: the machines are shared and
// noisy.
//
//   ux_bench_console_flood [line bytes|star [seconds [memory guard MB]]]
//
// "star" prints "*" without end and never a line feed (print, not println),
// the commonest endless loop after the println one. Lines are built when the
// program starts, so they may be longer than a string constant can be.
//
// The guard presses Stop early when the memory grows past it, so a build
// whose console keeps everything does not take the machine.
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/code_editor_page.h"
#include "editor/page_link.h"
#include "forms/forms.h"
#include "ide/globals.h"
#include "ide/startup.h"
#include "ide/system_handlers.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/process/shell_process.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lines of 100 bytes by default (99 characters and "\n"; a few more once
// the counter passes 8 digits); the first argument asks for others. 0: the
// endless line of stars.
std::size_t g_lineBytes = 100;
double g_floodSeconds = 60;
double g_guardMb = 2500;
constexpr int kProbeMs = 100;
// The steady rate is taken from here on (the JVM and its compiler warm up
// before).
constexpr double kSteadyFrom = 5;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

const Clock::time_point g_benchStart = Clock::now();

// Progress on stderr, so a slow phase shows where it is.
void Phase(const char* what) { std::fprintf(stderr, "[%7.2f s] %s\n", Since(g_benchStart), what); }

double Mb(double bytes) { return bytes / 1e6; }
double KbToMb(long kb) { return static_cast<double>(kb) / 1e3; }

long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The Chinese source: an endless loop of println calls of ASCII lines
// (fixed letters, built at run time, and a counter), or of print("*").
ux::Text FloodSource() {
  if (g_lineBytes == 0)
    return "类 Flood{\r\n    主方法{\r\n        普通循环(真){\r\n"
           "            输出(\"*\")；\r\n        }\r\n    }\r\n}";
  return "类 Flood{\r\n    主方法{\r\n        String fixed = \"abcdefghijklmnopqrstuvwxyz\".repeat(" +
         std::to_string(g_lineBytes / 26 + 1) + ").substring(0, " + std::to_string(g_lineBytes - 8) +
         ")；\r\n        长整型 i = 1000000；\r\n        普通循环(真){\r\n"
         "            输出换行(fixed + i)；\r\n            i++；\r\n        }\r\n    }\r\n}";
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

// Bytes that went into the console's text view, counted as GTK inserts
// them (the output is ASCII: as many bytes as in the local code page).
struct Received {
  std::size_t bytes = 0, atSteady = 0;
  Clock::time_point first{}, last{}, steady{};
  Clock::time_point runStart{};
};
Received g_received;

void OnConsoleInsert(GtkTextBuffer*, GtkTextIter*, gchar*, gint len, gpointer) {
  Received& r = g_received;
  if (r.runStart == Clock::time_point{}) return;
  r.bytes += static_cast<std::size_t>(len);
  r.last = Clock::now();
  if (r.first == Clock::time_point{}) r.first = r.last;
  if (r.steady == Clock::time_point{} && Since(r.first) >= kSteadyFrom) {
    r.steady = r.last;
    r.atSteady = r.bytes;
  }
}

// Stop pressed as a click comes: from the loop, inside whatever the GUI
// thread runs then (a handler's own loop included), once the flood has run
// its time or the memory passed the guard.
struct StopPress {
  Clock::time_point due{};
  long guardKb = 0;
  pid_t shell = -1;
  bool pressed = false, byGuard = false, gone = false;
  Clock::time_point when{};
  double handler = 0, goneAfter = 0;
  void Look() {
    if (!pressed && (Clock::now() >= due || RssKb() > guardKb)) {
      pressed = true;
      byGuard = Clock::now() < due;
      when = Clock::now();
      ux::Ui().UserEvent("MainWindow", "按钮EX8", ux::EventKind::Press);
      handler = Since(when);
    }
    if (pressed && !gone && kill(shell, 0) != 0) {
      gone = true;
      goneAfter = Since(when);
    }
  }
};
StopPress* g_stopPress = nullptr;

gboolean OnProbe(gpointer) {
  if (g_stopPress) g_stopPress->Look();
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

// The reference: the compiled program's output read from a pipe and
// dropped for a while; the steady rate as in the IDE.
struct PipeFigures {
  double toFirst = 0, seconds = 0;
  std::size_t bytes = 0, steadyBytes = 0;
  double SteadyMbPerSecond() const {
    return seconds > kSteadyFrom ? Mb(static_cast<double>(steadyBytes)) / (seconds - kSteadyFrom)
                                 : 0;
  }
};

PipeFigures PipeToNothing(const fs::path& classFolder, double seconds) {
  PipeFigures f;
  int ends[2];
  if (pipe(ends) != 0) return f;
  const std::string command =
      "cd '" + classFolder.string() + "' && LC_ALL=zh_CN.GBK exec java Flood";
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
    close(ends[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  std::vector<char> buf(1 << 16);
  Clock::time_point first{};
  for (ssize_t n; (n = read(ends[0], buf.data(), buf.size())) > 0;) {
    if (f.bytes == 0) {
      first = Clock::now();
      f.toFirst = Since(t0);
    }
    f.bytes += static_cast<std::size_t>(n);
    if (Since(first) >= kSteadyFrom) f.steadyBytes += static_cast<std::size_t>(n);
    if (Since(first) >= seconds) break;
  }
  f.seconds = Since(first);
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(ends[0]);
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
    g_lineBytes = std::strcmp(argv[1], "star") == 0
                      ? 0
                      : std::clamp<std::size_t>(std::strtoul(argv[1], nullptr, 10), 20, 1000000);
  if (argc > 2) g_floodSeconds = std::clamp(std::atof(argv[2]), 5.0, 600.0);
  if (argc > 3) g_guardMb = std::max(std::atof(argv[3]), 100.0);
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
      return l && r && EditorReady(*l) && EditorReady(*r) && ux::g_shell && ux::g_shell->Running();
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
    g_signal_connect(consoleBuffer, "insert-text", G_CALLBACK(OnConsoleInsert), nullptr);

    // The source in the left editor; the translation tick writes the Java.
    ux::g_leftEditor->Clear();
    ux::g_leftEditor->AppendText(FloodSource());
    ux::Text java;
    if (!RunLoopUntil(
            [&] {
              java = ux::g_rightEditor->GetText();
              return ux::FindText(java, "public class Flood{") != 0 &&
                     ux::FindText(java, "while(true)") != 0;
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

    // The reference, from the same Java text; once more at the end.
    std::ofstream(ref / "Flood.java", std::ios::binary) << java;
    const std::string javac = "cd '" + ref.string() + "' && LC_ALL=zh_CN.GBK javac Flood.java";
    if (std::system(javac.c_str()) != 0) {
      std::fprintf(stderr, "javac failed on the translated program\n");
      return 1;
    }
    const double refSeconds = std::min(g_floodSeconds, 15.0);
    const PipeFigures refBefore = PipeToNothing(ref, refSeconds);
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

    // The flood. The run handler itself keeps the GUI thread for its own
    // pauses; the output is watched from its return. Every second the
    // left editor's text is read, a round trip through the GUI thread and
    // the page.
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
    g_received = Received{};
    g_received.runStart = Clock::now();
    StopPress stop;
    stop.due = Clock::now() + std::chrono::milliseconds(static_cast<int>(g_floodSeconds * 1000));
    stop.guardKb = rssBeforeKb + static_cast<long>(g_guardMb * 1000);
    stop.shell = ux::g_shell->Pid();
    g_stopPress = &stop;
    std::vector<double> editorReads;
    auto nextRead = Clock::now() + std::chrono::seconds(1);
    const bool stopped = RunLoopUntil(
        [&] {
          if (!stop.pressed && Clock::now() >= nextRead) {
            const auto t0 = Clock::now();
            ux::g_leftEditor->GetText();
            editorReads.push_back(Since(t0));
            nextRead = Clock::now() + std::chrono::seconds(1);
          }
          return stop.gone;
        },
        g_floodSeconds + 120);
    const double floodSeconds = std::chrono::duration<double>(stop.when - watch.start).count();
    const Watch during = watch;
    // The editor reads look the frame up as well.
    const int floodLookups = directory.leftLookups - lookups - static_cast<int>(editorReads.size());
    const long rssPeakKb = rss.TakePeakKb();
    const Received atStop = g_received;
    Phase(stopped ? "stop pressed; the shell is gone" : "the shell did not go");
    // The console stops growing once what was read before Stop is shown.
    RunLoopUntil([&] { return Since(std::max(g_received.last, stop.when)) > 2.0; }, 60);
    g_stopPress = nullptr;
    g_watch = nullptr;
    const double grewAfterStop =
        std::max(0.0, std::chrono::duration<double>(g_received.last - stop.when).count());
    const std::size_t bytesAfterStop = g_received.bytes - atStop.bytes;
    const long rssAfterStopKb = RssKb();
    const std::size_t modelBytes = M("编辑框EX1").text().size();
    const int viewChars = gtk_text_buffer_get_char_count(consoleBuffer);
    Phase("the console has stopped growing");

    // Enter in the command box empties the console (and sends an empty
    // line to a new shell); the memory a few seconds later.
    M("编辑框EX2").SetShown(true);
    M("编辑框EX2").SetText("");
    runtime.UserKey("MainWindow", "编辑框EX2", 13, 0);
    RunLoopFor(3.0);
    const long rssClearedKb = RssKb();
    Phase("the console was emptied");
    EndStrayPrograms(root);
    const PipeFigures refAfter = PipeToNothing(ref, refSeconds);
    Phase("reference measured again");

    // --- the figures -------------------------------------------------------
    const Received& r = atStop;
    const double steadySeconds = std::chrono::duration<double>(r.last - r.steady).count();
    const double ideRate =
        steadySeconds > 0 ? Mb(static_cast<double>(r.bytes - r.atSteady)) / steadySeconds : 0;
    if (g_lineBytes == 0)
      std::printf("A program printing \"*\" without end and without a line feed, %.0f s into the console\n",
                  g_floodSeconds);
    else
      std::printf("A program printing lines of %zu bytes without end, %.0f s into the console\n",
                  g_lineBytes, g_floodSeconds);
    for (const PipeFigures* p : {&refBefore, &refAfter})
      std::printf(
          "  reference (%s), java into a pipe read and dropped for %.0f s: first byte after "
          "%.2f s, %.1f MB, steady %.1f MB/s\n",
          p == &refBefore ? "before" : "after", p->seconds, p->toFirst,
          Mb(static_cast<double>(p->bytes)), p->SteadyMbPerSecond());
    const double refMean = (refBefore.SteadyMbPerSecond() + refAfter.SteadyMbPerSecond()) / 2;
    std::printf(
        "  in the IDE: %.1f MB into the console in %.1f s; steady %.1f MB/s; IDE / reference "
        "mean %.2fx; the Run handler held the GUI thread %.2f s\n",
        Mb(static_cast<double>(r.bytes)), floodSeconds, ideRate, ideRate / std::max(refMean, 1e-9),
        runHandler);
    PrintWatch("GUI at rest", rest, restSeconds, restLookups);
    PrintWatch("GUI while the program prints", during, floodSeconds, floodLookups);
    std::printf("    reading the left editor's text (every second): p50 %.0f / worst %.0f ms\n",
                Percentile(editorReads, 0.5) * 1000, Worst(editorReads) * 1000);
    std::printf(
        "  memory (VmRSS): before the run %.0f MB; peak while printing %.0f MB (+%.0f MB)%s; "
        "after Stop %.0f MB (+%.0f MB); after the console was emptied %.0f MB (+%.0f MB)\n",
        KbToMb(rssBeforeKb), KbToMb(rssPeakKb), KbToMb(rssPeakKb - rssBeforeKb),
        stop.byGuard ? " [THE GUARD PRESSED STOP]" : "", KbToMb(rssAfterStopKb),
        KbToMb(rssAfterStopKb - rssBeforeKb), KbToMb(rssClearedKb),
        KbToMb(rssClearedKb - rssBeforeKb));
    std::printf("  at Stop the console held %zu bytes, its text view %d characters\n", modelBytes,
                viewChars);
    std::printf(
        "  Stop pressed after %.1f s of output: the press returned after %.0f ms; the shell %s "
        "%.0f ms after the press; the console grew for %.0f ms more (%.2f MB)\n",
        floodSeconds, stop.handler * 1000, stop.gone ? "was gone" : "was NOT gone within",
        stop.goneAfter * 1000, grewAfterStop * 1000, Mb(static_cast<double>(bytesAfterStop)));
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    std::printf("  load average: %s %s %s\n", one.c_str(), five.c_str(), fifteen.c_str());
    ok = ran && stopped && r.bytes > 0;
  }
  Phase("the system is down");
  EndStrayPrograms(root);
  fs::remove_all(root);
  return ok ? 0 : 1;
}
