// What every pasteboard backend must do, whatever the platform: the change count moves on
// every clear and on every other program's write, and only then; this process reads back
// exactly the items it wrote, in order; another program's content is readable.
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Backend, PasteboardContract, Traits).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "caretlink/tests/contract_desktop.h"

namespace caretlink::testing {

template <typename Traits>
class PasteboardContract : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = Traits::make();
    if (!desktop_)
      GTEST_SKIP() << Traits::kSkipReason;
  }

  Pasteboard& pasteboard() { return desktop_->pasteboard(); }

  static std::shared_ptr<NewPasteboardItem> itemOf(
      std::vector<std::pair<std::string, std::string>> entries) {
    auto item = std::make_shared<NewPasteboardItem>();
    for (const auto& [type, bytes] : entries)
      item->setData(bytes, type);
    return item;
  }

  std::unique_ptr<ContractDesktop> desktop_;
};

TYPED_TEST_SUITE_P(PasteboardContract);

TYPED_TEST_P(PasteboardContract, TypesAreThreeDistinctIdentifiers) {
  const PasteboardTypes& types = this->pasteboard().types();
  EXPECT_FALSE(types.plainText.empty());
  EXPECT_EQ((std::set<std::string>{types.plainText, types.png, types.fileURL}).size(), 3u);
}

TYPED_TEST_P(PasteboardContract, ClearMovesTheCountAndLeavesNoItems) {
  Pasteboard& pasteboard = this->pasteboard();
  const auto before = pasteboard.changeCount();
  const auto cleared = pasteboard.clearContents();
  EXPECT_NE(cleared, before);
  EXPECT_EQ(pasteboard.changeCount(), cleared);
  EXPECT_TRUE(pasteboard.pasteboardItems().value_or(PasteboardItems{}).empty());
  // Reading does not move it.
  EXPECT_EQ(pasteboard.changeCount(), cleared);
}

TYPED_TEST_P(PasteboardContract, OwnWritesKeepTheCountAndReadBackExactly) {
  Pasteboard& pasteboard = this->pasteboard();
  const PasteboardTypes& types = pasteboard.types();
  const std::string marker(kOperationMarkerType);
  const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
  const auto cleared = pasteboard.clearContents();
  ASSERT_TRUE(pasteboard.writeObjects(
      {this->itemOf({{types.plainText, "first \xE2\x9C\x93"}, {marker, "operation-1"}}),
       this->itemOf({{types.png, binary}, {marker, "operation-1"}})}));
  // Our own ownership change may come back as an event: it must not count again.
  this->desktop_->pumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(pasteboard.changeCount(), cleared);

  const auto items = pasteboard.pasteboardItems().value_or(PasteboardItems{});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->types(), (std::vector<std::string>{types.plainText, marker}));
  EXPECT_EQ(items[0]->dataForType(types.plainText), "first \xE2\x9C\x93");
  EXPECT_EQ(items[0]->dataForType(marker), "operation-1");
  EXPECT_EQ(items[1]->types(), (std::vector<std::string>{types.png, marker}));
  EXPECT_EQ(items[1]->dataForType(types.png), binary);
  EXPECT_EQ(items[1]->dataForType(types.fileURL), std::nullopt);
  EXPECT_EQ(pasteboard.changeCount(), cleared);
}

TYPED_TEST_P(PasteboardContract, AnotherProgramsWriteMovesTheCountAndIsReadable) {
  Pasteboard& pasteboard = this->pasteboard();
  const auto cleared = pasteboard.clearContents();
  ASSERT_TRUE(pasteboard.writeObjects({this->itemOf({{pasteboard.types().plainText, "ours"}})}));
  const auto other =
      this->desktop_->anotherProgramWrites(pasteboard.types().plainText, "theirs \xE4\xB8\xAD");
  ASSERT_TRUE(other);
  EXPECT_TRUE(this->desktop_->pumpUntil([&] { return pasteboard.changeCount() != cleared; }, 5));
  const auto afterForeign = pasteboard.changeCount();
  EXPECT_NE(afterForeign, cleared);

  const auto items = pasteboard.pasteboardItems().value_or(PasteboardItems{});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->dataForType(pasteboard.types().plainText), "theirs \xE4\xB8\xAD");
  EXPECT_EQ(pasteboard.changeCount(), afterForeign);
}

REGISTER_TYPED_TEST_SUITE_P(PasteboardContract, TypesAreThreeDistinctIdentifiers,
                            ClearMovesTheCountAndLeavesNoItems,
                            OwnWritesKeepTheCountAndReadBackExactly,
                            AnotherProgramsWriteMovesTheCountAndIsReadable);

}  // namespace caretlink::testing
