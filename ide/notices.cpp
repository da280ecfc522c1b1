#include "ide/notices.h"

#include "ide/notice_text.h"
#include "platform/opener.h"
#include "platform/window_model.h"

namespace ux {
namespace {

Unit& M(const char* unit) { return Ui().U("MainWindow", unit); }

}  // namespace

void FetchWelcomeNotice(const Text& pageText) { M("标签EX29").SetText(WelcomeNotice(pageText)); }

void FetchUpdateNotice(const Text& pageText) {
  const Text notice = UpdateNotice(pageText);
  M("标签EX30").SetText(notice);
  if (ShowsUpdatePanel(M("标签EX30").text())) M("分组框EX3").SetShown(true);
}

void OnDownloadUpdateButton() {
  // The link comes from a page fetched over plain HTTP: only a web address
  // goes to the desktop's handler, never a local file or program.
  const Text address = FetchDownloadAddress();
  if (IsWebAddress(address)) OpenAddress(address);
  M("分组框EX3").SetShown(false);
}

void OnUpdatePanelCloseButton() { M("分组框EX3").SetShown(false); }

void OnTutorialLink() { OpenAddress(TutorialAddress()); }
void OnTutorialDocsLink() { OpenAddress(TutorialDocsAddress()); }
void OnChatAreaLink() { OpenAddress(ChatAreaAddress()); }
void OnBugLogLink() { OpenAddress(BugLogAddress()); }
void OnStoreButtonClick() { OpenAddress(StoreAddress()); }
void OnLabButtonClick() { OpenAddress(LabAddress()); }
void OnJdkDownloadLink() { OpenAddress(JdkArchiveAddress()); }

void RegisterNoticeHandlers(HandlerTable& table) {
  table.Add("OnDownloadUpdateButton", &OnDownloadUpdateButton);
  table.Add("OnUpdatePanelCloseButton", &OnUpdatePanelCloseButton);
  table.Add("OnTutorialLink", &OnTutorialLink);
  table.Add("OnTutorialDocsLink", &OnTutorialDocsLink);
  table.Add("OnChatAreaLink", &OnChatAreaLink);
  table.Add("OnBugLogLink", &OnBugLogLink);
  table.Add("OnStoreButtonClick", &OnStoreButtonClick);
  table.Add("OnLabButtonClick", &OnLabButtonClick);
  table.Add("OnJdkDownloadLink", &OnJdkDownloadLink);
}

}  // namespace ux
