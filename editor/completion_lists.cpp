#include "editor/completion_lists.h"

#include "editor/code_editor_page.h"

namespace ux {

// No text may hold a single quote, a backslash or a line break: they go into
// the page's script unescaped. The insert texts of the type keywords and of
// 静态 bring the blank the keyword rewrite needs behind them.
const std::array<CompletionItem, 20> kKeywordCompletions = {{
    {"zl_主类_public class", "主类{}", "主类_当中包含_方法_和_属性", true},
    {"zff_主方法_public static void main(String args[])", "主方法{}", "主方法_主函数_程序的主入口",
     true},
    {"dyff_调用方法_public static void 方法名()", "public static void 方法名()", "默认的调用方法",
     true},
    {"sc_输出_System.out.print(“”);", "输出();", "普通系统打印输出", true},
    {"schh_输出换行_System.out.println(“”);", "输出换行();", "换行系统打印输出", true},
    {"zsx_整数型_int", "整数型 ", "局部变量_方法里面", true},
    {"qjbl_全局变量_String", "全局变量 ", "类里面_方法外面", true},
    {"zjx_字节型_byte", "字节型 ", "变量", true},
    {"dzx_短整型_short", "短整型 ", "变量", true},
    {"czx_长整型_long", "长整型 ", "变量", true},
    {"djdfdx_单精度浮点型_float", "单精度浮点型 ", "变量", true},
    {"sjdfdx_双精度浮点型_double", "双精度浮点型 ", "变量", true},
    {"zfx_字符型_char", "字符型 ", "变量", true},
    {"bex_布尔型_boolean", "布尔型 ", "变量", true},
    {"jt_静态_static", "静态 ", "静态的_静态的只能调用静态的", true},
    {"xsc_修饰词-公共的_public", "修饰词", "关键词", true},
    {"l_类_class", "类", "关键词", false},
    {"wfhz_无返回值_void", "无返回值", "关键词", true},
    {"zhs_主函数_main", "主函数", "关键词", true},
    {"zjd_最终的_final", "最终", "关键词", true},
}};

namespace {

void AddItems(CodeEditorPage& page, bool leftOnly) {
  for (const CompletionItem& item : kKeywordCompletions) {
    if (leftOnly && !item.inLeftList) continue;
    page.AddCompletionItem(Text(item.label), Text(item.insertText), Text(item.documentation));
  }
}

}  // namespace

void AddRightEditorCompletions(CodeEditorPage& page) { AddItems(page, false); }
void AddLeftEditorCompletions(CodeEditorPage& page) { AddItems(page, true); }

}  // namespace ux
