// The keyword rewrite: a table of cases, and generated texts against the
// entry-by-entry reference.
#include "translate/rewrite.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ux {
namespace {

// Each pair is checked against both the one-pass rewrite and the entry-by-entry reference, so the
// table pins them to the same output. It also keeps near-misses as they are: "类{" with no blank
// after the marker and "整数型x" with nothing between stay unchanged. A keyword inside a quoted
// literal is still rewritten.
TEST(Rewrite, TableCases) {
  const std::pair<const char*, const char*> cases[] = {
      {"类 Hello{主方法{输出换行(1)；}}",
       "public class Hello{public static void main(String[] args){System.out.println(1);}}"},
      {"类 Hello{\r\n    主方法{\r\n\r\n    }\r\n}",
       "public class Hello{\r\n    public static void main(String[] args){\r\n\r\n    }\r\n}"},
      {"普通循环(真){输出(1)；}", "while(true){System.out.print(1);}"},
      {"循环(整数型 i=0；i<3；i++){输出换行(i)；}", "for(int i=0;i<3;i++){System.out.println(i);}"},
      {"如果(a>1 或 b<2 与 c){}否则{}", "if(a>1 || b<2 && c){}else{}"},
      {"创建输入对象包() 类 A{主方法{创建输入对象() 整数型 n=输入对象}}",
       "import java.util.Scanner; public class A{public static void main(String[] args){Scanner "
       "sc=new Scanner(System.in); int n=sc.nextInt();}}"},
      {"创建输入对象（）", "创建sc.nextInt();()"},
      {"修饰词 静态 整数型 x；", "public static int x;"},
      {"静态 无返回值 主函数 (字符型 c)", "static void main (char c)"},
      {"调用方法f（）{}", "public static void  f(){}"},
      {"真实", "true实"},
      {"整数型x", "整数型x"},
      {"类{", "类{"},
      {"输出换行 (1)", "输出换行 (1)"},
      {"类  A{", "public class  A{"},
      {"主类{}", "主类{}"},
      {"最终 整数型 X=1；", "最终 int X=1;"},
      {"\xB0\xA3\xBB\xF2", "\xB0\xA3||"},  // 埃或: no "；" across two characters
      {"String s=\"真\";", "String s=\"true\";"},
      {"字节型 短整型 长整型 单精度浮点型 双精度浮点型 布尔型 全局变量 s",
       "byte short long float double boolean String s"},
      {"", ""},
      {"abc\xB0", "abc\xB0"},  // a lone lead byte at the end stays
  };
  // Printing `in` on failure names the case, since the same loop body runs for every row.
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(RewriteToJava(in), want) << in;
    EXPECT_EQ(RewriteToJavaEntryByEntry(in), want) << in;
  }
}

// Random texts built from keywords, their fragments, fullwidth punctuation,
// random GBK pairs, lone high bytes, zero bytes and ASCII: the one-pass
// rewrite must equal the entry-by-entry reference byte for byte.
TEST(Rewrite, EqualsEntryByEntryOnGeneratedTexts) {
  std::vector<std::string> pieces;
  // Each table source goes in whole and also split at every byte into a prefix and a suffix. A
  // 4-byte source gives 1 + 2×3 = 7 pieces. Random joining can then rebuild a keyword across two
  // pieces, or leave half of one, including cuts inside a two-byte character.
  for (const auto& e : kRewriteTable) {
    std::string s(e.source);
    pieces.push_back(s);
    for (std::size_t cut = 1; cut < s.size(); ++cut) {
      pieces.push_back(s.substr(0, cut));
      pieces.push_back(s.substr(cut));
    }
  }
  // These add punctuation, line breaks and fragments such as "主类" that contain a keyword without
  // being one.
  for (const char* extra : {"（", "）", "；", "，", " ", "(", ")", "{", "}", "\r\n", "a", "Z",
                            "主类", "最终", "类", "对象", "方法", "型"}) {
    pieces.emplace_back(extra);
  }
  // With a fixed seed, every run generates the same texts, so the round number printed on failure
  // can be reproduced.
  std::mt19937 rng(20261214);
  auto byte = [&](int lo, int hi) {
    return static_cast<char>(std::uniform_int_distribution<int>(lo, hi)(rng));
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Zero parts give the empty text, so that case is generated too.
    const int parts = std::uniform_int_distribution<int>(0, 24)(rng);
    for (int k = 0; k < parts; ++k) {
      // Cases 0 to 3 each have a 1-in-10 chance and the default has 6 in 10. A zero byte added
      // with += stays inside the std::string, since its length is kept.
      switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0: text += byte(0x81, 0xFE); text += byte(0x40, 0xFE); break;
        case 1: text += byte(0x80, 0xFF); break;
        case 2: text += '\0'; break;
        case 3: text += byte(0x20, 0x7E); break;
        default:
          text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
      }
    }
    // ASSERT stops at the first mismatching round instead of reporting thousands.
    ASSERT_EQ(RewriteToJava(text), RewriteToJavaEntryByEntry(text)) << "round " << round;
  }
}

}  // namespace
}  // namespace ux
