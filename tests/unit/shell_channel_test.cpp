// The IDE's side of the shell's pipes on plain pipes, without a shell: the
// report records however the reads cut them, and the input queue when the
// pipe is full and when nobody reads it any more.
#include "platform/process/shell_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace ux {
namespace {

// "你好" in UTF-8, as the shell reports and reads it.
const std::string kHelloUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";

// A pipe whose end on the channel's side is non-blocking, as the shell's are.
struct Pipe {
  Fd read;
  Fd write;
  explicit Pipe(bool channelReads) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read.reset(ends[0]);
    write.reset(ends[1]);
    const int own = channelReads ? ends[0] : ends[1];
    EXPECT_EQ(fcntl(own, F_SETFL, fcntl(own, F_GETFL) | O_NONBLOCK), 0);
  }
};

void WriteAll(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(ShellChannel, ReportsCountLinesAndHandOverFinishedOnesWhateverTheReadsCut) {
  Pipe input(false), output(true), status(true);
  const int reports = status.write.get();
  ShellChannel channel;
  channel.Open(std::move(input.write), std::move(output.read), std::move(status.read));
  EXPECT_TRUE(channel.AllLinesFinished());

  // A line taken, and its report cut in the middle of a character.
  WriteAll(reports, "T\nDecho " + kHelloUtf8.substr(0, 4));
  EXPECT_TRUE(channel.ReadReports());
  EXPECT_FALSE(channel.AllLinesFinished());
  EXPECT_EQ(channel.FinishedKept(), 0u);

  // Its end, a second line taken and finished whose bytes are no UTF-8,
  // and a third one taken.
  WriteAll(reports, kHelloUtf8.substr(4) + "\nT\nD\xFF\xFE\nT\n");
  EXPECT_TRUE(channel.ReadReports());
  EXPECT_FALSE(channel.AllLinesFinished());
  EXPECT_EQ(channel.TakeFinished(), (std::vector<std::string>{"echo 你好", "\xFF\xFE"}));
  EXPECT_TRUE(channel.TakeFinished().empty());

  WriteAll(reports, "Djava A\n");
  status.write.reset();
  EXPECT_FALSE(channel.ReadReports());  // the shell has ended
  EXPECT_TRUE(channel.AllLinesFinished());
  EXPECT_EQ(channel.TakeFinished(), std::vector<std::string>{"java A"});
}

TEST(ShellChannel, InputThePipeCannotTakeWaitsInOrderAndGoesWhenNobodyReads) {
  Pipe input(false), output(true), status(true);
  const int shellReads = input.read.get();
  const long capacity = fcntl(input.write.get(), F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  ShellChannel channel;
  channel.Open(std::move(input.write), std::move(output.read), std::move(status.read));

  // More than the pipe holds: the local text goes in UTF-8, the rest waits.
  const std::string filler(static_cast<std::size_t>(capacity) - 3, 'x');
  EXPECT_TRUE(channel.Queue(filler));
  EXPECT_TRUE(channel.Queue("你好\r\n"));
  EXPECT_TRUE(channel.InputWaiting());
  EXPECT_FALSE(channel.InputAllRead());

  // The shell reads what the pipe holds; the rest follows as it drains.
  std::string got;
  char buf[4096];
  while (got.size() < filler.size()) {
    const ssize_t n = read(shellReads, buf, std::min(sizeof buf, filler.size() - got.size()));
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_TRUE(channel.DrainInput());
  EXPECT_FALSE(channel.InputWaiting());
  const ssize_t n = read(shellReads, buf, sizeof buf);
  ASSERT_GT(n, 0);
  got.append(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(got, filler + kHelloUtf8 + "\r\n");
  EXPECT_TRUE(channel.InputAllRead());

  // Nobody reads: the write fails (no SIGPIPE ends the test) and the
  // channel takes nothing more.
  input.read.reset();
  EXPECT_FALSE(channel.Queue("java A\r\n"));
  EXPECT_TRUE(channel.InputEnded());
  EXPECT_FALSE(channel.InputWaiting());
  EXPECT_FALSE(channel.Queue("more\r\n"));
  EXPECT_FALSE(channel.InputAllRead());
}

// A zero byte anywhere in what a program prints (a Java char array never
// filled) shows as a blank, and every character after it arrives; other
// control characters arrive as they are.
TEST(ShellChannel, AZeroByteShowsAsABlankAndNothingAfterItIsLost) {
  const std::string line = "ab" + kHelloUtf8 + "\tc\n";  // "ab你好\tc\n" in the code page
  const std::string want = "ab你好\tc\n";
  for (const char control : {'\0', '\x01', '\x1B', '\r', '\b'}) {
    // At every place between two characters, and as a whole piece of them.
    for (std::size_t at = 0; at <= line.size(); ++at) {
      if (at > 2 && at < 8 && (at - 2) % 3 != 0) continue;  // inside 你 or 好
      std::string printed = line;
      printed.insert(at, 1, control);
      const std::size_t wantAt = at <= 2 ? at : at < 8 ? 2 + (at - 2) / 3 * 2 : at - 2;
      std::string expected = want;
      expected.insert(wantAt, 1, control == '\0' ? ' ' : control);
      for (const std::string& bytes : {printed, std::string(300, control) + printed}) {
        SCOPED_TRACE(testing::Message() << int(control) << " at " << at << ", " << bytes.size());
        Pipe input(false), output(true), status(true);
        const int programWrites = output.write.get();
        ShellChannel channel;
        channel.Open(std::move(input.write), std::move(output.read), std::move(status.read));
        WriteAll(programWrites, bytes);
        output.write.reset();
        std::string got;
        const std::atomic<bool> stop{false};
        EXPECT_TRUE(channel.DrainOutput([&](std::string piece) { got += piece; }, stop));
        const std::string lead = bytes.size() > printed.size()
                                     ? std::string(300, control == '\0' ? ' ' : control)
                                     : std::string();
        EXPECT_EQ(got, lead + expected);
      }
    }
  }
}

}  // namespace
}  // namespace ux
