// The window runtime on the headless view: loading, showing, destroying,
// timers, modal waits, pages, keys, holds and the forms' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/event_hold.h"
#include "platform/headless/headless_platform.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

// Small forms that exercise the runtime's rules; the system's own forms are
// tested where they are built.
class RuntimeTest : public ::testing::Test {
 protected:
  // Builds four small forms and the handlers they name, then creates the runtime last. Every
  // handler a form names must be in the table by then, since the runtime checks the forms when it
  // starts (see FormCatalogTest).
  RuntimeTest() {
    main.name = "Main";
    main.width = 800;
    main.height = 600;
    // Each window-level event logs a line, so tests can read the order in which the runtime raises
    // created, resized and destroying.
    main.events = {{EventKind::Created, "MainCreated"},
                   {EventKind::Resized, "MainResized"},
                   {EventKind::Destroying, "MainClosing"}};
    // Page 1 of the tab holds onPage1. Page 2 holds onPage2 and group, and inGroup has no page of
    // its own, so it follows its group box. box starts hidden and is the target for embedding
    // Host. status sits at 600 - 20 = 580, on the bottom edge.
    main.units = {
        MakeUnit("tab", UnitKind::TabControl).At(0, 30, 800, 500),
        MakeUnit("onPage1", UnitKind::Label).In("tab", 1).At(10, 10, 50, 20),
        MakeUnit("onPage2", UnitKind::Label).In("tab", 2).At(10, 10, 50, 20),
        MakeUnit("group", UnitKind::GroupBox).In("tab", 2).At(0, 100, 300, 100),
        MakeUnit("inGroup", UnitKind::EditEx).In("group").At(0, 8, 100, 20),
        MakeUnit("box", UnitKind::ShapeBox).At(0, 0, 10, 10).Hidden(),
        MakeUnit("button", UnitKind::Button).On(EventKind::Press, "ButtonPressed"),
        MakeUnit("keys", UnitKind::EditEx).On(EventKind::KeyDown, "KeyDown"),
        MakeUnit("title", UnitKind::Label).On(EventKind::Click, "TitleClick"),
        MakeUnit("tick", UnitKind::Timer).Every(1000).On(EventKind::Tick, "Tick"),
        MakeUnit("status", UnitKind::StatusBar).At(0, 580, 800, 20),
    };
    // Index 0 is the tab control only because it is first in the list above; reordering the units
    // would attach these titles and the TabChanged binding to another unit.
    main.units[0].pageTitles = {"one", "two"};
    main.units[0].On(EventKind::TabChanged, "TabChanged");

    splash.name = "Splash";
    splash.width = 300;
    splash.height = 200;
    // The splash opts out of Esc closing. Its only unit is a 4000 ms timer whose handler destroys
    // the splash from inside its own tick.
    splash.escCloses = false;
    splash.units = {MakeUnit("timer", UnitKind::Timer).Every(4000).On(EventKind::Tick, "SplashTick")};

    dialog.name = "Dialog";
    dialog.width = 200;
    dialog.height = 100;
    // Not visible at load, so the modal test must call Show itself; that call is where the modal
    // wait happens.
    dialog.visible = false;
    dialog.events = {{EventKind::Created, "DialogCreated"}};
    dialog.units = {MakeUnit("close", UnitKind::Button).On(EventKind::Click, "DialogClose")};

    // Host has no units; it exists only to be embedded into Main's box.
    host.name = "Host";
    host.width = 100;
    host.height = 100;

    for (const auto* f : {&main, &splash, &dialog, &host}) forms.Add(*f);
    // Makes a handler that appends a fixed label and reports the event as handled. The label is
    // captured by value, so each handler keeps its own.
    auto record = [this](std::string what) {
      return Handler([this, what](const EventArgs&) {
        log.push_back(what);
        return true;
      });
    };
    handlers.Add("MainCreated", Handler([this](const EventArgs&) {
                   // Reading shown inside Created lets the load test prove Created runs before the
                   // window appears (it expects 0).
                   log.push_back("created shown=" + std::to_string(Ui().W("Main").shown()));
                   return true;
                 }));
    handlers.Add("MainResized", Handler([this](const EventArgs&) {
                   // Reading the status bar's top here proves docking is done before the
                   // size-changed handler runs.
                   log.push_back("resized status.top=" +
                                 std::to_string(Ui().U("Main", "status").top()));
                   return true;
                 }));
    handlers.Add("MainClosing", record("closing"));
    handlers.Add("ButtonPressed", Handler([this](const EventArgs&) {
                   log.push_back("pressed");
                   // onPress lets a test add behaviour to the button press; it is empty unless a
                   // test sets it.
                   if (onPress) onPress();
                   return true;
                 }));
    handlers.Add("KeyDown", Handler([this](const EventArgs& a) {
                   log.push_back("key " + std::to_string(a.keyCode));
                   // The handler's return value becomes UserKey's result, so key 65 makes UserKey
                   // return false.
                   return a.keyCode != 65;  // 'A' is discarded
                 }));
    handlers.Add("TitleClick", record("title click"));
    handlers.Add("Tick", record("tick"));
    handlers.Add("TabChanged", record("tab changed"));
    handlers.Add("SplashTick", Handler([this](const EventArgs&) {
                   log.push_back("splash tick");
                   // The window destroys itself mid-handler. The next line logs loaded=1 because
                   // destruction waits until the event is handled.
                   Ui().Destroy("Splash");
                   log.push_back("after destroy loaded=" + std::to_string(Ui().IsLoaded("Splash")));
                   return true;
                 }));
    handlers.Add("DialogCreated", record("dialog created"));
    handlers.Add("DialogClose", Handler([this](const EventArgs&) {
                   log.push_back("dialog close");
                   // Destroying the dialog is what ends the modal Show wait in the modal test.
                   Ui().Destroy("Dialog");
                   return true;
                 }));
    runtime = std::make_unique<Runtime>(platform, forms, handlers);
  }

  VirtualLoop& clock() { return platform.clock(); }

  WindowForm main, splash, dialog, host;
  FormCatalog forms;
  HandlerTable handlers;
  HeadlessPlatform platform;
  // Declared after platform, so the runtime is destroyed before the platform it was built on.
  std::unique_ptr<Runtime> runtime;
  std::vector<std::string> log;
  // Reset to nullptr by a handler that must run only once, as the modal test does.
  std::function<void()> onPress;
};

TEST_F(RuntimeTest, LoadRunsCreatedThenSizeChangedBeforeShowing) {
  runtime->Load("Main");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "created shown=0");
  // The status bar is docked to the bottom of the client area before the
  // size-changed handler runs.
  EXPECT_EQ(log[1], "resized status.top=580");
  EXPECT_TRUE(runtime->W("Main").shown());
  // Centred on the primary screen.
  EXPECT_EQ(runtime->W("Main").left(), (1920 - 800) / 2);
}

TEST_F(RuntimeTest, LoadingALoadedWindowOnlyRestoresIt) {
  runtime->Load("Main");
  runtime->SetState("Main", WindowState::Minimized);
  log.clear();
  // A second Load raises no handlers and opens no second window; it only brings a minimized window
  // back to Normal.
  runtime->Load("Main");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(runtime->W("Main").state(), WindowState::Normal);
  EXPECT_EQ(runtime->LoadedWindows().size(), 1u);
}

TEST_F(RuntimeTest, DestructionWaitsUntilTheEventIsHandledAndTheTimerFiresOnce) {
  runtime->Load("Splash");
  clock().AdvanceBy(3999);
  EXPECT_TRUE(log.empty());
  clock().AdvanceBy(1);
  // Both lines come from one tick at 4000. The extra 10000 ms afterwards adds nothing, so the
  // timer died with its window.
  EXPECT_EQ(log, (std::vector<std::string>{"splash tick", "after destroy loaded=1"}));
  EXPECT_FALSE(runtime->IsLoaded("Splash"));
  clock().AdvanceBy(10000);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(RuntimeTest, ANewLoadCompletesAPendingDestructionFirst) {
  runtime->Load("Main");
  onPress = [] {
    Ui().Destroy("Main");
    Ui().Load("Main");  // created anew, not merely activated
  };
  log.clear();
  runtime->UserEvent("Main", "button", EventKind::Press);
  // The Load inside the press finishes the pending destroy first, so closing is logged before the
  // fresh created and resized.
  EXPECT_EQ(log, (std::vector<std::string>{"pressed", "closing", "created shown=0",
                                           "resized status.top=580"}));
  EXPECT_TRUE(runtime->IsLoaded("Main"));
}

// Trace: the tick fires at 1000. At 1600 the interval changes to 500 and the timer restarts, so
// the next tick is at 2100, not 2600. Interval 0 stops it.
TEST_F(RuntimeTest, TimerIntervalSemantics) {
  runtime->Load("Main");
  log.clear();
  clock().AdvanceBy(600);
  runtime->U("Main", "tick").SetInterval(1000);  // same value: no restart
  clock().AdvanceBy(400);
  EXPECT_EQ(log.size(), 1u);
  clock().AdvanceBy(600);
  runtime->U("Main", "tick").SetInterval(500);  // new value: restarts now
  clock().AdvanceBy(499);
  EXPECT_EQ(log.size(), 1u);
  clock().AdvanceBy(1);
  EXPECT_EQ(log.size(), 2u);
  runtime->U("Main", "tick").SetInterval(0);  // stops
  clock().AdvanceBy(5000);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(RuntimeTest, ModalWaitHappensAtTheFirstShowingWithOtherWindowsDisabled) {
  runtime->Load("Main");
  std::vector<std::string> during;
  onPress = [&] {
    // Loading modally does not wait; it only disables the other windows, so the next line sees
    // main enabled=0.
    Ui().Load("Dialog", /*modal=*/true);
    during.push_back("loaded, main enabled=" + std::to_string(Ui().W("Main").enabled()));
    // Scheduled on the clock because Show below blocks; these events run inside the wait. The
    // press on disabled Main logs nothing, so "pressed" appears once.
    clock().At(100, [&] {
      Ui().UserEvent("Main", "button", EventKind::Press);  // disabled: nothing
      Ui().UserEvent("Dialog", "close", EventKind::Click);
    });
    Ui().Show("Dialog", true);  // waits here until the dialog is gone
    during.push_back("shown returned, dialog loaded=" + std::to_string(Ui().IsLoaded("Dialog")));
    onPress = nullptr;
  };
  log.clear();
  runtime->UserEvent("Main", "button", EventKind::Press);
  EXPECT_EQ(during, (std::vector<std::string>{"loaded, main enabled=0",
                                              "shown returned, dialog loaded=0"}));
  EXPECT_EQ(log, (std::vector<std::string>{"pressed", "dialog created", "dialog close"}));
  // Closing the modal dialog enables Main again.
  EXPECT_TRUE(runtime->W("Main").enabled());
}

TEST_F(RuntimeTest, PageMembershipDecidesVisibility) {
  runtime->Load("Main");
  Unit& tab = runtime->U("Main", "tab");
  EXPECT_TRUE(runtime->U("Main", "onPage1").Visible());
  EXPECT_FALSE(runtime->U("Main", "onPage2").Visible());
  EXPECT_FALSE(runtime->U("Main", "inGroup").Visible());  // follows its group box
  tab.SetCurrentPage(2);
  EXPECT_FALSE(runtime->U("Main", "onPage1").Visible());
  EXPECT_TRUE(runtime->U("Main", "inGroup").Visible());
  // Hiding the group hides inGroup's visibility, yet inGroup's own shown flag stays true, so it
  // reappears when the group is shown again.
  runtime->U("Main", "group").SetShown(false);
  EXPECT_FALSE(runtime->U("Main", "inGroup").Visible());
  EXPECT_TRUE(runtime->U("Main", "inGroup").shown());
}

TEST_F(RuntimeTest, TabChangedOnlyWhenTheUserPicksAnotherPage) {
  runtime->Load("Main");
  log.clear();
  runtime->U("Main", "tab").SetCurrentPage(2);  // by a handler: no event
  runtime->UserSelectedPage("Main", "tab", 2);  // already current: no event
  EXPECT_TRUE(log.empty());
  runtime->UserSelectedPage("Main", "tab", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"tab changed"}));
  EXPECT_EQ(runtime->U("Main", "tab").currentPage(), 1);
}

TEST_F(RuntimeTest, EscClosesWindowsButNotTheSplashOrEmbeddedOnes) {
  runtime->Load("Main");
  runtime->Load("Splash");
  runtime->Load("Host");
  runtime->EmbedInto("Host", "Main", "box");
  // Key 27 with an empty unit name goes to the window itself.
  runtime->UserKey("Splash", "", 27, 0);
  EXPECT_TRUE(runtime->IsLoaded("Splash"));
  runtime->UserKey("Host", "", 27, 0);
  EXPECT_TRUE(runtime->IsLoaded("Host"));
  log.clear();
  runtime->UserKey("Main", "", 27, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"closing"}));
  EXPECT_FALSE(runtime->IsLoaded("Main"));
  EXPECT_FALSE(runtime->IsLoaded("Host"));  // goes with its host
}

TEST_F(RuntimeTest, KeyDownResultAndHotKeys) {
  runtime->Load("Main");
  runtime->Load("Splash");
  runtime->RegisterHotKey(1, 83, "Main", "title");
  log.clear();
  // UserKey returns false for 65, which the KeyDown handler discards. The hot key below also
  // returns false, because it is consumed.
  EXPECT_FALSE(runtime->UserKey("Main", "keys", 65, 0));
  EXPECT_TRUE(runtime->UserKey("Main", "keys", 66, 0));
  // Ctrl+S in any window of the program raises the click, and is consumed.
  EXPECT_FALSE(runtime->UserKey("Splash", "", 83, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"key 65", "key 66", "title click"}));
}

TEST_F(RuntimeTest, TheLoopEndsWhenTheLastWindowIsGone) {
  runtime->Load("Splash");
  runtime->Load("Main");
  clock().At(5000, [] { Ui().UserClosedWindow("Main"); });
  // The splash's own timer destroys it at 4000 and Main is closed at 5000. Run then returns 0 with
  // nothing left loaded.
  EXPECT_EQ(runtime->Run(), 0);
  EXPECT_TRUE(runtime->LoadedWindows().empty());
}

TEST_F(RuntimeTest, EventsDuringAHoldWaitForIt) {
  runtime->Load("Main");
  log.clear();
  {
    // The hold lasts to the end of this block. The click is queued rather than handled, and is
    // delivered by ProcessPending once the hold is gone.
    HoldEvents hold;
    runtime->UserEvent("Main", "title", EventKind::Click);
    EXPECT_TRUE(log.empty());
  }
  clock().ProcessPending();
  EXPECT_EQ(log, (std::vector<std::string>{"title click"}));
}

TEST(FormCatalogTest, BadFormsFailLoudlyAtStart) {
  WindowForm f;
  f.name = "Bad";
  // Three faults in one form: a missing parent, an unknown handler and the unit name b used twice.
  // Validate reports all of them in one string.
  f.units = {MakeUnit("a", UnitKind::Label).In("missing"),
             MakeUnit("b", UnitKind::Button).On(EventKind::Click, "NoSuchHandler"),
             MakeUnit("b", UnitKind::Label)};
  FormCatalog forms;
  forms.Add(f);
  HandlerTable handlers;
  const std::string problems = forms.Validate(handlers);
  EXPECT_NE(problems.find("unknown parent missing"), std::string::npos);
  EXPECT_NE(problems.find("unknown handler NoSuchHandler"), std::string::npos);
  EXPECT_NE(problems.find("unit defined twice"), std::string::npos);
  HeadlessPlatform platform;
  // Building a Runtime from forms that fail validation ends the process with a message containing
  // "bad forms".
  EXPECT_DEATH(Runtime(platform, forms, handlers), "bad forms");
}

}  // namespace
}  // namespace ux
