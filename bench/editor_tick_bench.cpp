// The translation tick through the real editor pages (WebKit + Monaco, run
// under Xvfb) and the real driver, at 100, 1,000 and 10,000 lines: a tick
// that finds a change (take the mark, read the source, rewrite, write the
// target) and an idle one. "tick" is the time the handler keeps the program
// busy; the target page sets the text after that, in its own process, and
// "in target" is the time until it has (the tick, then waiting for the
// page). Printed next to Monaco's own setValue of the same text, measured in
// the same run, since the machines are shared and noisy.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/code_editor_page.h"
#include "editor/page_link.h"
#include "ide/globals.h"
#include "platform/gtk/web_frame_gtk.h"
#include "platform/text/files.h"
#include "translate/driver.h"
#include "translate/rewrite.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    g_usleep(10 * 1000);
  }
  return done();
}

class Directory : public ux::WebFrameDirectory {
 public:
  ux::WebFrame* FindWebFrame(std::string_view window, std::string_view) override {
    return window == "Left" ? left : right;
  }
  ux::WebFrame* left = nullptr;
  ux::WebFrame* right = nullptr;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double TimeMs(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

ux::Text ChineseSource(int lines) {
  ux::Text s = "类 Big{\r\n    主方法{\r\n";
  for (int i = 0; i < lines - 4; ++i)
    s += "        如果(i>" + std::to_string(i) + " 或 真){输出换行(\"第" + std::to_string(i) +
         "行\")；}\r\n";
  return s + "    }\r\n}";
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display: run under xvfb-run\n");
    return 1;
  }
  char pattern[] = "/tmp/ux-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path folder = pattern;
  fs::create_directory(folder / "code");
  fs::copy_file(fs::path(UX_SOURCE_DIR) / "data/code/code.html", folder / "code/code.html");
  fs::create_directory_symlink(fs::path(UX_SOURCE_DIR) / "node_modules/monaco-editor/min/vs",
                               folder / "code/vs");
  ux::SetProgramFolder(folder.string());

  Directory directory;
  ux::SetWebFrameDirectory(&directory);
  ux::WebFrameGtk leftFrame, rightFrame;
  directory.left = &leftFrame;
  directory.right = &rightFrame;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_pack_start(GTK_BOX(box), leftFrame.widget(), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), rightFrame.widget(), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 600);
  gtk_widget_show_all(window);

  ux::CodeEditorPage left, right;
  left.Load("Left", "f");
  right.Load("Right", "f");
  if (!WaitFor([&] { return EditorReady(leftFrame) && EditorReady(rightFrame); }, 60)) {
    std::fprintf(stderr, "the editor pages did not load\n");
    return 1;
  }
  // The driver works on the globals: the left editor holds the source.
  ux::g_leftEditor = &left;
  ux::g_rightEditor = &right;
  ux::g_sourceSide = ux::kLeftSide;

  // Between a change and its tick the loop runs for about a second, and
  // Monaco renders meanwhile; the bench lets it settle the same way.
  auto settle = [] { WaitFor([] { return false; }, 1); };
  // The change a user makes: the whole source put into the left editor.
  auto type = [&](const ux::Text& text) {
    leftFrame.RunScript("vscode.setValue(" + ux::Text(1, '\'') + "');");
    left.AppendText(text);
  };

  struct Goal {
    int lines;
    double tickMs;
  };
  const Goal goals[] = {{100, 10}, {1000, 20}, {10000, 120}};
  constexpr double kIdleGoalMs = 0.2;
  bool allTranslated = true;
  std::printf("%-7s %10s %14s %10s %12s %14s %10s\n", "lines", "tick ms", "in target ms", "idle ms",
              "setValue ms", "tick/setValue", "goal ms");
  for (const Goal& goal : goals) {
    const ux::Text source = ChineseSource(goal.lines);
    std::vector<double> ticks, inTarget, idle, setValue;
    const int rounds = goal.lines >= 10000 ? 7 : 11;
    for (int round = 0; round < rounds; ++round) {
      type(source + "//" + std::to_string(round));
      settle();
      const auto t0 = Clock::now();
      ticks.push_back(TimeMs([] { ux::OnTranslateTimer(); }));
      rightFrame.Settle();
      inTarget.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      settle();
      for (int k = 0; k < 20; ++k) idle.push_back(TimeMs([] { ux::OnTranslateTimer(); }));
      // Monaco alone: a text of the same size already in the page, set once
      // more.
      rightFrame.RunScript("window.uxBenchText = vscode.getValue() + ' ';");
      rightFrame.Settle();
      setValue.push_back(TimeMs([&] {
        rightFrame.RunScript("vscode.setValue(window.uxBenchText);");
        rightFrame.Settle();
      }));
      settle();
      ux::OnTranslateTimer();  // the left editor's mark is taken; nothing more
    }
    const ux::Text check = right.GetText();
    const bool translated = ux::FindText(check, "System.out.println(") != 0 &&
                            ux::FindText(check, "//" + std::to_string(rounds - 1)) != 0;
    allTranslated = allTranslated && translated;
    {
      // Where one tick's time goes, step by step as the driver takes them.
      type(source);
      settle();
      ux::Text work;
      const double mark = TimeMs([&] {
        left.TakeModifiedFlag();
        leftFrame.Settle();
      });
      const double read = TimeMs([&] {
        work = left.GetText();
        leftFrame.Settle();
      });
      const double rewrite = TimeMs([&] { work = ux::RewriteToJava(work); });
      const double write = TimeMs([&] {
        right.ReplaceText(work);
        rightFrame.Settle();
      });
      std::printf(
          "        parts, each waited for: mark %.1f  read %.1f  rewrite %.1f  write %.1f ms\n",
          mark, read, rewrite, write);
      settle();
      ux::OnTranslateTimer();
    }
    std::printf("%-7d %10.1f %14.1f %10.3f %12.1f %13.2fx %5.0f / %.1f%s\n", goal.lines,
                Median(ticks), Median(inTarget), Median(idle), Median(setValue),
                Median(ticks) / Median(setValue), goal.tickMs, kIdleGoalMs,
                translated ? "" : "  [target NOT translated]");
    std::fflush(stdout);
  }
  std::printf("(medians; tick: a tick that finds a change, idle: one that finds none)\n");
  ux::g_leftEditor = ux::g_rightEditor = nullptr;
  gtk_widget_destroy(window);
  ux::SetWebFrameDirectory(nullptr);
  fs::remove_all(folder);
  return allTranslated ? 0 : 1;
}
