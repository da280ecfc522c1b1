// The welcome and update notices of the home page and the links that open
// pages of the product web site in the browser.
#pragma once

namespace ux {

class HandlerTable;

void FetchWelcomeNotice();
void FetchUpdateNotice();
void OnDownloadUpdateButton();
void OnUpdatePanelCloseButton();
void OnTutorialLink();
void OnTutorialDocsLink();
void OnChatAreaLink();
void OnBugLogLink();
void OnStoreButtonClick();
void OnLabButtonClick();
void OnJdkDownloadLink();

void RegisterNoticeHandlers(HandlerTable& table);

}  // namespace ux
