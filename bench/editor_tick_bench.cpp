// One translation tick through the real editor pages (WebKit + Monaco, run
// under Xvfb): take the mark, read the source, rewrite, clear the target,
// append. Printed next to Monaco's own setValue of the same text, measured
// in the same run, since the machines are shared and noisy.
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
#include "platform/files.h"
#include "platform/gtk/web_frame_gtk.h"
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
  if (!WaitFor([&] { return leftFrame.EditorReady() && rightFrame.EditorReady(); }, 60)) {
    std::fprintf(stderr, "the editor pages did not load\n");
    return 1;
  }

  const ux::Text source = ChineseSource(10000);
  std::vector<double> ticks, idle, setValue;
  // Between a change and its tick the loop runs for about a second, and
  // Monaco renders meanwhile; the bench lets it settle the same way.
  auto settle = [] { WaitFor([] { return false; }, 1); };
  for (int round = 0; round < 7; ++round) {
    left.Clear();
    left.AppendText(source);
    settle();
    ticks.push_back(TimeMs([&] {
      if (left.TakeModifiedFlag()) {
        ux::Text work = left.GetText();
        work = ux::RewriteToJava(work);
        right.Clear();
        right.AppendText(work);
      }
    }));
    settle();
    for (int k = 0; k < 20; ++k) idle.push_back(TimeMs([&] { left.TakeModifiedFlag(); }));
    // Monaco alone: the same text already in the page, set once more.
    leftFrame.RunScript("window.uxBenchText = vscode.getValue() + ' ';");
    setValue.push_back(TimeMs([&] { leftFrame.RunScript("vscode.setValue(window.uxBenchText);"); }));
  }
  {
    left.Clear();
    left.AppendText(source);
    settle();
    double a = TimeMs([&] { left.TakeModifiedFlag(); });
    ux::Text work;
    double b = TimeMs([&] { work = left.GetText(); });
    double c = TimeMs([&] { work = ux::RewriteToJava(work); });
    double d = TimeMs([&] { right.Clear(); });
    double e = TimeMs([&] { right.AppendText(work); });
    double f = TimeMs([&] { left.TakeModifiedFlag(); });
    std::printf("  parts: mark %.1f  read %.1f  rewrite %.1f  clear %.1f  append %.1f  idle %.1f ms\n",
                a, b, c, d, e, f);
  }
  const ux::Text check = right.GetText();
  const bool translated = ux::FindText(check, "System.out.println(") != 0;

  std::printf("10,000-line source (%zu bytes), median of %zu rounds%s\n", source.size(),
              ticks.size(), translated ? "" : "  [target NOT translated]");
  std::printf("  tick with a change (read, rewrite, clear, append)  %8.1f ms  (goal < 100)\n",
              Median(ticks));
  std::printf("  tick without a change (take the mark)             %8.3f ms  (goal < 1)\n",
              Median(idle));
  std::printf("  Monaco setValue of the same text alone            %8.1f ms\n", Median(setValue));
  std::printf("  tick / setValue                                   %8.2fx\n",
              Median(ticks) / Median(setValue));
  gtk_widget_destroy(window);
  ux::SetWebFrameDirectory(nullptr);
  fs::remove_all(folder);
  return translated ? 0 : 1;
}
