// The welcome and update notices of the home page and the links that open
// pages of the product web site in the browser.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// Each takes its page's text, fetched with the other one (FetchPageTexts).
void FetchWelcomeNotice(const Text& pageText);
void FetchUpdateNotice(const Text& pageText);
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
