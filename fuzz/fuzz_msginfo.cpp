// Message info items. The first input byte is a separator, the rest split at it into items (any
// bytes but that one). Properties: after AddInfo of each item, the message counts them and
// GetInfoFrom gives each back exactly and nothing past the last; CalcStdText puts each item in
// for its placeholder, in one pass, and leaves a placeholder without an item as it is. The whole
// input is also taken as an info text, from a block of exactly its size: GetInfoFrom never
// reads past it, gives items up to some index and none after, and the items it gives, added to
// a message, come out of that message's info the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/fuzz_check.h"
#include "util/msg/util_msg.h"

namespace {
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = text.find(separator, start);
    items.emplace_back(text.substr(start, stop - start));
    if (stop == std::string_view::npos) return items;
    start = stop + 1;
  }
}

// Every item of the message's info comes back, and nothing after them.
void ExpectItems(const kvx_CUtilMsg& msg, const std::vector<std::string>& items) {
  kvx_FuzzCheck(msg.GetInfoCount() == static_cast<int>(items.size()), "the count is wrong");
  kvx_CUtilStrBuf out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    kvx_FuzzCheck(kvx_CUtilMsg::GetInfoFrom(out, msg.GetInfo().GetChars(), static_cast<int>(i)),
                  "an item added is missing");
    kvx_FuzzCheck(out.GetView() == items[i], "an item came back changed");
  }
  for (const int past : {static_cast<int>(items.size()), -1}) {
    out.Set("x");
    kvx_FuzzCheck(
        !kvx_CUtilMsg::GetInfoFrom(out, msg.GetInfo().GetChars(), past) && out.GetLen() == 0,
        "an item where there is none");
  }
}

kvx_CUtilMsg MessageOf(const std::vector<std::string>& items, const kvx_CUtilStr& stdText) {
  kvx_CUtilMsg msg(kvx_CUtilStr("fuzz.code"), stdText);
  for (const std::string& item : items) msg.AddInfo(kvx_CUtilStr(std::string_view(item)));
  return msg;
}

void ItemsAdded(std::string_view input) {
  const std::vector<std::string> items = Split(input.substr(1), input[0]);
  // "<[0]|[1]|...|[n]>": the last placeholder has no item.
  std::string stdText = "<";
  std::string expected = "<";
  for (std::size_t i = 0; i <= items.size(); ++i) {
    const std::string placeholder = "[" + std::to_string(i) + "]";
    stdText += placeholder + (i < items.size() ? "|" : ">");
    expected += (i < items.size() ? items[i] + "|" : placeholder + ">");
  }
  const kvx_CUtilMsg msg = MessageOf(items, kvx_CUtilStr(std::string_view(stdText)));
  ExpectItems(msg, items);
  kvx_FuzzCheck(msg.CalcStdText().GetView() == expected, "the standard text is filled wrong");
}

void AnyInfoText(std::string_view input) {
  // GetInfoFrom takes a C string: up to the first NUL, in a block that ends right behind it.
  const std::string_view text = input.substr(0, input.find('\0'));
  const auto block = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(block.get(), text.data(), text.size());
  block[text.size()] = '\0';
  std::vector<std::string> items;
  kvx_CUtilStrBuf out;
  while (kvx_CUtilMsg::GetInfoFrom(out, block.get(), static_cast<int>(items.size()))) {
    items.emplace_back(out.GetView());
    // Every item takes at least its two quotes.
    kvx_FuzzCheck(items.size() <= text.size() / 2, "more items than the text can hold");
  }
  kvx_FuzzCheck(out.GetLen() == 0, "a missing item left text behind");
  for (const int later : {static_cast<int>(items.size()) + 1, static_cast<int>(items.size()) + 7}) {
    kvx_FuzzCheck(!kvx_CUtilMsg::GetInfoFrom(out, block.get(), later), "an item after a gap");
  }
  ExpectItems(MessageOf(items, {}), items);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ItemsAdded(input);
  AnyInfoText(input);
  return 0;
}
