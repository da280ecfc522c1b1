// The six example programs of the installation (data/Routine): each file is
// a project file (GBK, CR LF, no byte-order mark) whose class name the IDE can
// find, and its rewrite into Java compiles with the JDK and prints what the
// table below says, byte for byte, the way the IDE runs it: a UTF-8 source
// in the hidden shell's UTF-8 locale, its output converted into the local
// code page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text/files.h"
#include "platform/process/shell_process.h"
#include "platform/text/text.h"
#include "translate/rewrite.h"
#include "translate/text_between.h"

extern char** environ;

namespace ux {
namespace {

// One run of an example: what is typed on standard input and everything the
// program prints on standard output (in the local code page, like the
// literals).
struct ExampleRun {
  const char* input;
  const char* output;
};

struct Example {
  const char* name;       // folder and file name (GBK)
  const char* className;  // the class between "类 " and "{"
  std::vector<ExampleRun> runs;
};

void PrintTo(const Example& example, std::ostream* os) { *os << example.className; }

const char kGradeGameHead[] =
    "25 和 38 中较大的是 38\n"
    "38 是偶数\n"
    "===== 判断成绩小游戏 =====\n"
    "请输入你的考试成绩（0~100）：\n";

const Example kExamples[] = {
    {"我的第一个Java程序",
     "HelloWorld",
     {{"",
       "Hello, World!\n"
       "你好，世界！这是我的第一个Java程序。\n"
       "Ux Java 中文编程，欢迎你！\n"
       "1 + 2 = 3\n"
       "一年有 12 个月，一天有 24 小时\n"}}},
    {"变量的不同和运算符",
     "VariablesAndOperators",
     {{"",
       "字节 b = 100\n"
       "短整数 s = 30000\n"
       "整数 i = 2000000000\n"
       "长整数 big = 9000000000000000000\n"
       "单精度小数 f = 3.14\n"
       "双精度小数 d = 3.1415926535\n"
       "字符 c = A\n"
       "布尔 flag = true\n"
       "字符串 name = 小明\n"
       "c 后面的字符是 B\n"
       "x = 17, y = 5\n"
       "x + y = 22\n"
       "x - y = 12\n"
       "x * y = 85\n"
       "x / y = 3（整数相除，小数部分被舍去）\n"
       "x % y = 2（余数）\n"
       "x / 5.0 = 3.4\n"
       "x++ 之后 x = 18, y-- 之后 y = 4\n"
       "total = 30\n"
       "x > y 吗？true\n"
       "x == 18 吗？true\n"
       "x != y 吗？true\n"
       "x <= y 吗？false\n"
       "sunny && weekend = false\n"
       "sunny || weekend = true\n"
       "!weekend = true\n"
       "age >= 18 && age <= 60：true\n"
       "age < 12 || age > 65：false\n"
       "小明今年20岁\n"}}},
    {"三目运算和判断成绩小游戏",
     "GradeGame",
     {{"95\n",
       "你的成绩：95 分，等级：优秀\n"
       "恭喜你通过了考试！\n"
       "离满分还差 5 分。\n"},
      {"90\n",
       "你的成绩：90 分，等级：优秀\n"
       "恭喜你通过了考试！\n"
       "离满分还差 10 分。\n"},
      {"85\n",
       "你的成绩：85 分，等级：良好\n"
       "恭喜你通过了考试！\n"
       "离满分还差 15 分。\n"},
      {"60\n",
       "你的成绩：60 分，等级：及格\n"
       "恭喜你通过了考试！\n"
       "离满分还差 40 分。\n"},
      {"42\n",
       "你的成绩：42 分，等级：不及格\n"
       "别灰心，下次继续加油！\n"
       "离满分还差 58 分。\n"},
      {"100\n",
       "你的成绩：100 分，等级：优秀\n"
       "恭喜你通过了考试！\n"
       "离满分还差 0 分。\n"},
      {"120\n",
       "你的成绩：120 分，等级：无效\n"
       "成绩要在 0 到 100 之间哦。\n"
       "没法和满分比较。\n"},
      {"-5\n",
       "你的成绩：-5 分，等级：无效\n"
       "成绩要在 0 到 100 之间哦。\n"
       "没法和满分比较。\n"}}},
    {"判断加对象加嵌套",
     "ObjectsAndNesting",
     {{"",
       "我叫小明，成绩 95 分，等级：优秀\n"
       "我叫小红，成绩 78 分，等级：良好\n"
       "我叫小刚，成绩 52 分，等级：不及格\n"
       "小明的成绩比小红高\n"
       "补考之后：我叫小刚，成绩 62 分，等级：及格\n"
       "未成年的学生，门票 10 元\n"}}},
    {"打印图形",
     "PrintShapes",
     {{"",
       "矩形：\n"
       "********\n"
       "********\n"
       "********\n"
       "********\n"
       "直角三角形：\n"
       "*\n"
       "**\n"
       "***\n"
       "****\n"
       "*****\n"
       "等腰三角形：\n"
       "    *\n"
       "   ***\n"
       "  *****\n"
       " *******\n"
       "*********\n"
       "菱形：\n"
       "   *\n"
       "  ***\n"
       " *****\n"
       "*******\n"
       " *****\n"
       "  ***\n"
       "   *\n"
       "空心正方形：\n"
       "*****\n"
       "*   *\n"
       "*   *\n"
       "*   *\n"
       "*****\n"}}},
    {"方法调用和重载",
     "MethodsAndOverloading",
     {{"",
       "大家好，我是一个方法！\n"
       "加油！加油！加油！\n"
       "add(3, 4) = 7\n"
       "add(1, 2, 3) = 6\n"
       "add(1.5, 2.25) = 3.75\n"
       "add(\"中文\", \"编程\") = 中文编程\n"
       "成绩：[88, 95, 70, 62, 100]\n"
       "一共 5 个，总分 415，最高分 100\n"
       "修改后：[88, 95, 70, 66, 100]\n"
       "新的总分：419\n"}}},
};

// The whole expected output of one run: the grade game prints a fixed head
// before it reads the score.
std::string ExpectedOutput(const Example& example, const ExampleRun& run) {
  std::string want = run.output;
  if (std::string_view(example.className) == "GradeGame") want = kGradeGameHead + want;
  return want;
}

Text ExamplePath(const Example& example) {
  return Text(UX_SOURCE_DIR "/data/Routine/") + example.name + "/" + example.name + ".ux";
}

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ux_example_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct ProcessResult {
  bool started = false;
  bool timedOut = false;
  int exitCode = -1;  // -1 unless the program exited normally
  std::string out;
  std::string err;
};

// Files in the temporary folder, whose path is a file-system path already.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// Runs argv (searched on PATH) in the folder dir in the hidden shell's locale,
// standard input taken from the given bytes and both outputs captured. No
// shell is involved, so the arguments need no quoting. Standard input and
// the outputs go through files in dir, which avoids pipe deadlocks.
ProcessResult RunInFolder(const std::vector<std::string>& argv, const std::string& dir,
                          const std::string& input, int timeoutSeconds = 120) {
  ProcessResult result;
  const std::string inPath = dir + "/.stdin";
  const std::string outPath = dir + "/.stdout";
  const std::string errPath = dir + "/.stderr";
  if (!WriteFileBytes(inPath, input)) return result;

  // Everything the child needs is prepared before fork.
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE="))
      continue;
    envStrings.emplace_back(entry);
  }
  envStrings.emplace_back("LC_ALL=" + ShellLocale());
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args(argv);
  std::vector<char*> argp;
  for (auto& s : args) argp.push_back(s.data());
  argp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    close(in);
    close(out);
    close(err);
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  result.started = true;

  // Polled every 10 ms. <chrono> is not used: with a GBK execution
  // character set its micro sign does not compile.
  int status = 0;
  bool reaped = false;
  for (long waited = 0;; waited += 10) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      reaped = true;
      break;
    }
    if (done < 0 && errno != EINTR) break;
    if (waited >= 1000L * timeoutSeconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    usleep(10000);
  }
  if (reaped && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadFileBytes(outPath);
  result.err = ReadFileBytes(errPath);
  return result;
}

class ExampleProgram : public ::testing::TestWithParam<Example> {};

// The file as the IDE reads it: a project file in the local code page.
TEST_P(ExampleProgram, FileIsGbkTextWithCrLf) {
  const Example& example = GetParam();
  const std::string bytes = ReadWholeFile(ExamplePath(example));
  ASSERT_FALSE(bytes.empty()) << "missing or empty: " << LocalToUtf8(ExamplePath(example));

  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "UTF-8 byte-order mark";
  EXPECT_FALSE(bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
      << "UTF-16 byte-order mark";
  EXPECT_EQ(bytes.find('\0'), std::string::npos) << "zero byte";
  EXPECT_EQ(bytes.find('\x1A'), std::string::npos) << "end-of-file byte";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
    } else if (bytes[i] == '\r') {
      ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
    }
  }
  EXPECT_FALSE(bytes.ends_with("\n")) << "line break after the last line";
  // GBK throughout: the text converts to UTF-8 as a whole, and is not UTF-8.
  EXPECT_FALSE(LocalToUtf8(bytes).empty()) << "not valid GBK";
  EXPECT_FALSE(IsValidUtf8(bytes)) << "the file is UTF-8, not GBK";
}

// Loading, rewriting, compiling and running, as the IDE does it.
TEST_P(ExampleProgram, CompilesAndPrintsTheExpectedOutput) {
  const Example& example = GetParam();
  const Text source = ReadWholeFile(ExamplePath(example));
  ASSERT_FALSE(source.empty()) << "missing or empty: " << LocalToUtf8(ExamplePath(example));

  // The class name as the start dialog and the home page find it.
  const Text className = TextBetween(source, "类 ", "{");
  ASSERT_FALSE(className.empty()) << "no \"类 \" followed by \"{\"";
  EXPECT_EQ(className, example.className);

  const Text java = RewriteToJava(source);
  EXPECT_EQ(java, RewriteToJavaEntryByEntry(source));
  // The class name as run and build find it in the Java text.
  const Text javaClass = TextBetween(java, "class ", "{");
  ASSERT_EQ(javaClass, example.className) << LocalToUtf8(java);

  TempFolder folder;
  ASSERT_FALSE(folder.path().empty()) << "mkdtemp failed";
  const std::string javaFile = javaClass + ".java";
  ASSERT_TRUE(WriteFileBytes(folder.path() + "/" + FileSystemPath(javaFile), LocalToUtf8(java)));

  const ProcessResult compiled =
      RunInFolder({"javac", FileSystemPath(javaFile)}, folder.path(), "");
  ASSERT_TRUE(compiled.started);
  ASSERT_FALSE(compiled.timedOut) << "javac did not finish";
  ASSERT_EQ(compiled.exitCode, 0) << compiled.out + compiled.err << "\n" << LocalToUtf8(java);

  for (const ExampleRun& run : example.runs) {
    SCOPED_TRACE(std::string("standard input: \"") + run.input + "\"");
    ProcessResult ran = RunInFolder({"java", "-cp", folder.path(), FileSystemPath(javaClass)},
                                    folder.path(), LocalToUtf8(run.input));
    ASSERT_TRUE(ran.started);
    ASSERT_FALSE(ran.timedOut) << "the program did not finish";
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    ran.out = Utf8ToLocal(ran.out);
    ran.err = Utf8ToLocal(ran.err);
    const std::string want = ExpectedOutput(example, run);
    EXPECT_EQ(ran.out, want) << "got (as UTF-8):\n"
                             << LocalToUtf8(ran.out) << "\nwanted (as UTF-8):\n"
                             << LocalToUtf8(want) << "\nstandard error:\n"
                             << LocalToUtf8(ran.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProgram, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& paramInfo) {
                           return std::string(paramInfo.param.className);
                         });

}  // namespace
}  // namespace ux
