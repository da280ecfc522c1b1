#include "translate/rewrite.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ux {

const std::array<RewriteEntry, 30> kRewriteTable = {{
    {"类 ", "public class "},
    {"主方法{", "public static void main(String[] args){"},
    {"输出换行(", "System.out.println("},
    {"输出(", "System.out.print("},
    {"普通循环", "while"},
    {"真", "true"},
    {"循环", "for"},
    {"创建输入对象()", "Scanner sc=new Scanner(System.in);"},
    {"创建输入对象包()", "import java.util.Scanner;"},
    {"输入对象", "sc.nextInt();"},
    {"（）", "()"},
    {"；", ";"},
    {"或", "||"},
    {"与", "&&"},
    {"整数型 ", "int "},
    {"全局变量 ", "String "},
    {"如果", "if"},
    {"否则", "else"},
    {"字节型", "byte"},
    {"短整型", "short"},
    {"长整型", "long"},
    {"单精度浮点型", "float"},
    {"双精度浮点型", "double"},
    {"字符型", "char"},
    {"布尔型", "boolean"},
    {"静态 ", "static "},
    {"修饰词 ", "public "},
    {"无返回值 ", "void "},
    {"主函数 ", "main "},
    {"调用方法", "public static void  "},
}};

// Why one pass gives the 30 passes' result: every source text begins with a
// two-byte character and every replacement is ASCII, so no entry can match
// text that an earlier entry inserted, and replacing whole characters keeps
// the character boundaries of the rest. Where several entries match at one
// place the lowest-numbered wins, as it would have run first; and no later
// entry's text ends with the beginning of an earlier one's, nor holds an
// earlier one inside it, so a leftmost match never hides a match that an
// earlier entry would have taken. The differential test checks all of this
// against RewriteToJavaEntryByEntry.
namespace {

// For each possible first two bytes, the first entry (in table order) whose
// source begins with them, plus one (0: none); then a chain to the next such
// entry. A flat 64 KiB table keeps the common case, no entry, to one load.
struct Index {
  std::uint8_t head[65536] = {};
  std::uint8_t next[kRewriteTable.size()] = {};
  Index() {
    for (std::size_t k = kRewriteTable.size(); k-- > 0;) {
      const auto& s = kRewriteTable[k].source;
      const std::size_t key = static_cast<std::size_t>(static_cast<unsigned char>(s[0]) << 8 |
                                                       static_cast<unsigned char>(s[1]));
      next[k] = head[key];
      head[key] = static_cast<std::uint8_t>(k + 1);
    }
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

// Offset of the first byte of 0x80 or more at or after i, or n.
inline std::size_t NextHighByte(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) return i + static_cast<std::size_t>(__builtin_ctzll(w & 0x8080808080808080ull) / 8);
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

Text RewriteToJava(std::string_view source) {
  const Index& index = TheIndex();
  const auto* p = reinterpret_cast<const unsigned char*>(source.data());
  const std::size_t n = source.size();
  // The output is written through a raw pointer into a buffer that grows
  // only when a replacement would not fit.
  Text out;
  out.resize(n + n / 4 + 64);
  char* o = out.data();
  std::size_t used = 0;
  auto put = [&](const char* from, std::size_t len) {
    if (out.size() - used < len) {
      out.resize((out.size() + len) * 3 / 2);
      o = out.data();
    }
    std::memcpy(o + used, from, len);
    used += len;
  };
  std::size_t copied = 0;
  std::size_t i = 0;
  while (true) {
    i = NextHighByte(p, i, n);
    if (i + 1 >= n) break;  // end, or a lone lead byte at the end
    std::uint8_t k = index.head[static_cast<std::size_t>(p[i] << 8 | p[i + 1])];
    while (k != 0) {
      const auto& e = kRewriteTable[k - 1];
      if (n - i >= e.source.size() &&
          std::memcmp(p + i, e.source.data(), e.source.size()) == 0) {
        put(source.data() + copied, i - copied);
        put(e.replacement.data(), e.replacement.size());
        i += e.source.size();
        copied = i;
        break;
      }
      k = index.next[k - 1];
    }
    if (k == 0) i += 2;
  }
  put(source.data() + copied, n - copied);
  out.resize(used);
  return out;
}

Text RewriteToJavaEntryByEntry(std::string_view source) {
  Text text(source);
  for (const auto& e : kRewriteTable) text = ReplaceAll(text, e.source, e.replacement);
  return text;
}

}  // namespace ux
