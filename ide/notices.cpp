/*
 * Puts the texts cut out by notice_text into the home page's labels and opens site links in the
 * browser. The update panel 分组框EX3 shows only when ShowsUpdatePanel accepts the notice. The
 * download button fetches the address again at click time rather than keeping one from the notice
 * page.
 */
#include "ide/notices.h"

#include "ide/notice_text.h"
#include "platform/process/opener.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

Unit& M(const char* unit) { return Ui().U("MainWindow", unit); }

}  // namespace

// An empty notice empties the label, since no fallback text is put in here.
void FetchWelcomeNotice(const Text& pageText) { M("标签EX29").SetText(WelcomeNotice(pageText)); }

void FetchUpdateNotice(const Text& pageText) {
  const Text notice = UpdateNotice(pageText);
  M("标签EX30").SetText(notice);
  // The test reads the text back from the label, so it judges what the label holds after SetText.
  if (ShowsUpdatePanel(M("标签EX30").text())) M("分组框EX3").SetShown(true);
}

void OnDownloadUpdateButton() {
  // The link comes from a page fetched over plain HTTP.
  OpenWebAddress(FetchDownloadAddress());
  // The panel hides after the open even when the fetch gave an empty address.
  M("分组框EX3").SetShown(false);
}

void OnUpdatePanelCloseButton() { M("分组框EX3").SetShown(false); }

// The addresses are built on the settings' texts, which may hold anything.
void OnTutorialLink() { OpenWebAddress(TutorialAddress()); }
// Each link builds its address at click time, so a change in the settings' texts is picked up
// without a restart.
void OnTutorialDocsLink() { OpenWebAddress(TutorialDocsAddress()); }
void OnChatAreaLink() { OpenWebAddress(ChatAreaAddress()); }
void OnBugLogLink() { OpenWebAddress(BugLogAddress()); }
void OnStoreButtonClick() { OpenWebAddress(StoreAddress()); }
void OnLabButtonClick() { OpenWebAddress(LabAddress()); }
void OnJdkDownloadLink() { OpenWebAddress(JdkArchiveAddress()); }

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
