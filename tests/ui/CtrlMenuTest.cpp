// Items of a window's own menu: entries, identifiers, the choice reaching OnClick, and every
// other message reaching the window's handler as before.
#include <gtest/gtest.h>

#include <capture/CtrlMenu.h>
#include <vcl/Forms.h>
#include <vcl/SystemMenu.h>

#include <memory>
#include <utility>
#include <vector>

using namespace vcl;

namespace {
// Records both ends of the delivery: clicked_ holds the senders of OnClick, passedOn_ the messages
// that reached the window's own handler. A message taken by an item shows up in neither unless the
// item has an OnClick.
class WindowMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        form_ = std::make_unique<TForm>(nullptr);
        window_ = form_->Handle();
        // Registered before any item is loaded, so the items have an existing handler to pass
        // messages on to and to give back at the end.
        Application->RegisterMessageHandler(
            window_, [this](UINT m, WPARAM w, LPARAM) { passedOn_.emplace_back(m, w); });
    }
    // The handler captures this, so it must be gone before the fixture is.
    void TearDown() override { Application->UnregisterMessageHandler(window_); }

    // Caption, separator and OnClick are set before Loaded(), the step that puts the entry into
    // the menu. The caller owns the item, and destroying it takes the entry out again.
    std::unique_ptr<TControlMenuItem> Item(const std::string& caption, bool separator,
                                           bool withClick = true) {
        auto item = std::make_unique<TControlMenuItem>(form_.get());
        item->SetCaption(caption);
        item->AddSeparator = separator;
        if (withClick) item->OnClick = [this](TObject* s) { clicked_.push_back(s); };
        item->Loaded();
        return item;
    }
    void Send(UINT message, WPARAM wParam) {
        Application->DeliverMessage(window_, message, wParam, 0);
    }
    // A separator appears as 0 in this list.
    std::vector<UINT> Ids() {
        std::vector<UINT> ids;
        HMENU menu = GetSystemMenu(window_, false);
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            ids.push_back(GetMenuItemID(menu, i));
        return ids;
    }

    std::unique_ptr<TForm> form_;
    HWND window_ = 0;
    std::vector<std::pair<UINT, WPARAM>> passedOn_;
    std::vector<TObject*> clicked_;
};
} // namespace

TEST_F(WindowMenu, ItemsShareTheWindowAndOnlyTheirCommandsAreTaken) {
    auto first = Item("&First", true);
    auto second = Item("&Second", false, false);
    const UINT a = first->CommandID, b = second->CommandID;
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(LastCommandID, b);
    EXPECT_EQ(first->MenuWindow, window_);
    // The 0 is the first item's separator; the second asked for none.
    EXPECT_EQ(Ids(), (std::vector<UINT>{0, a, b}));
    EXPECT_EQ(GetMenuString(GetSystemMenu(window_, false), 1), "&First");

    Send(WM_SYSCOMMAND, a);
    EXPECT_EQ(clicked_, std::vector<TObject*>{first.get()});
    Send(WM_SYSCOMMAND, b); // no handler: taken all the same
    EXPECT_EQ(clicked_.size(), 1u);
    EXPECT_TRUE(passedOn_.empty());

    ASSERT_TRUE(ChooseMenuItem(GetSystemMenu(window_, false), 1));
    EXPECT_EQ(clicked_.size(), 2u) << "choosing the entry did not reach OnClick";

    // Near misses: the separator's identifier, one past the last command, and a known command
    // under another message. Both message and identifier have to match before an item takes
    // anything.
    std::pair<UINT, WPARAM> passed[] = {
        {WM_SYSCOMMAND, 0}, {WM_SYSCOMMAND, WPARAM(b + 1)}, {WM_USER, WPARAM(a)}};
    for (auto [m, w] : passed)
        Send(m, w);
    EXPECT_EQ(passedOn_,
              (std::vector<std::pair<UINT, WPARAM>>(std::begin(passed), std::end(passed))));

    // The first goes with its separator; the window stays watched for the second.
    first.reset();
    EXPECT_EQ(Ids(), (std::vector<UINT>{b}));
    passedOn_.clear();
    // Still taken though the second item has no OnClick: the first item's end must not unhook the
    // window for the rest.
    Send(WM_SYSCOMMAND, b);
    EXPECT_TRUE(passedOn_.empty());

    // With the last one gone the window's handler is its own again.
    second.reset();
    Send(WM_SYSCOMMAND, b);
    EXPECT_EQ(passedOn_.size(), 1u);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window_, false)), 0);
}

TEST_F(WindowMenu, AnItemWithoutItsOwnSeparatorLeavesTheOneAboveIt) {
    HMENU menu = GetSystemMenu(window_, false);
    auto keep = Item("Keep", false);
    // This separator belongs to the menu, not to the item added below it, so removing the item
    // must not take it along.
    AppendMenu(menu, MF_SEPARATOR, 0, "");
    auto item = Item("Plain", false);
    EXPECT_EQ(Ids(), (std::vector<UINT>{keep->CommandID, 0, item->CommandID}));
    item.reset();
    EXPECT_EQ(Ids(), (std::vector<UINT>{keep->CommandID, 0}));
}

TEST_F(WindowMenu, IdentifiersAreNotReusedAndCaptionsAreCutTo40) {
    // The temporary item is destroyed at the end of this statement, so its entry is gone before
    // the next one is made; its identifier must stay used up.
    UINT gone = Item("One", true)->CommandID;
    auto next = Item(std::string(50, 'x'), true);
    EXPECT_EQ(next->CommandID, gone + 1);
    EXPECT_EQ(next->Caption(), std::string(40, 'x'));
    // Position 1, since the item's own separator is at 0.
    EXPECT_EQ(GetMenuString(GetSystemMenu(window_, false), 1), std::string(40, 'x'));
}

TEST_F(WindowMenu, AnItemNeverLoadedTouchesNothing) {
    {
        // Built and destroyed without Loaded(): no identifier is given out, and the destructor
        // must leave the window's handler in place, which the message below confirms.
        TControlMenuItem idle(form_.get());
        EXPECT_EQ(idle.CommandID, 0);
    }
    Send(WM_SYSCOMMAND, 1);
    EXPECT_EQ(passedOn_.size(), 1u);
}
