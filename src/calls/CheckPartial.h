// Check partial: the calls active in contests (MASTER.SCP, packaged by Debian in
// hamradio-files) that hold what the operator has typed so far, and the "N+1" calls one
// character away from it, the two answers a logger gives to catch a busted call.
//
// The list is read once, sorted and without repeats (the file is not quite sorted), and
// indexed for an answer in well under a millisecond over its 85,000 calls: each pair of
// adjacent characters lists the calls holding it, so a typed key is checked only against the
// calls holding its rarest pair; the N+1 calls share either the key's first half as their
// start or its second half as their end, two ranges of the list sorted forwards and backwards.
//
// A file that cannot be used, or holds a line that is no call, is not used: the list is then
// empty and error() names the file and the line in one message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calls {

// Where Debian's hamradio-files puts the list.
inline constexpr std::string_view kDebianScpFile = "/usr/share/hamradio-files/MASTER.SCP";

// Far above any check-partial file (the real one has 530 KB).
inline constexpr std::size_t kMaxScpFileBytes = std::size_t{64} << 20;

class CheckPartial {
  public:
    // What a list is read for. Indexing for partial() and nPlusOne() costs more than reading
    // the list; a list that only says which calls it knows (a log checked once) skips it.
    enum class Answers { All, KnowsOnly };

    // The file at path; a missing, unreadable or damaged one gives an empty list, error() set.
    static CheckPartial read(const std::filesystem::path& path, Answers answers = Answers::All);
    // The text of a MASTER.SCP file: one call a line, "#" comment lines; fileName names it in
    // messages.
    static CheckPartial parse(std::string_view text, std::string_view fileName,
                              Answers answers = Answers::All);

    // Whether the list holds the call (any case), or, for a call with "/", its home call.
    bool knows(std::string_view call) const;

    // The calls holding key (any case; "?" stands for any one character), in sorted order;
    // none for a key shorter than two characters or with a character no call has, and none
    // from a list read for KnowsOnly.
    std::vector<std::string_view> partial(std::string_view key) const;

    // The calls that differ from key (any case) by one character changed, added or dropped,
    // in sorted order; none for a key with "?" or a character no call has, and none from a
    // list read for KnowsOnly.
    std::vector<std::string_view> nPlusOne(std::string_view key) const;

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    std::string_view call(std::size_t index) const;
    // The release as the file's comment names it ("2023.05.02.00"); "" when it names none.
    const std::string& version() const { return version_; }
    // "MASTER.SCP:12: "K1 ABC" is no call; the check-partial list is not used"; "" when read.
    const std::string& error() const { return error_; }
    // Lines that repeat a call already listed, each "MASTER.SCP:812: K1ABC repeats line 45".
    const std::vector<std::string>& repeats() const { return repeats_; }

  private:
    static constexpr int kSymbols = 37;  // A-Z, 0-9, "/"
    static int symbol(char c);
    // The number of the first call not sorted before text.
    std::size_t firstFrom(std::string_view text) const;
    // The reversed calls and the pairs' call lists that partial() and nPlusOne() search.
    void buildIndex();

    std::string text_;                  // the calls one after the other, sorted
    std::vector<uint32_t> starts_;      // where call i starts in text_; one more at the end
    std::string reversed_;              // each call reversed, at the same place as in text_
    std::vector<uint32_t> backwards_;   // call numbers sorted by their reversed text
    std::vector<uint32_t> pairStarts_;  // where each pair's calls start in pairCalls_
    std::vector<uint32_t> pairCalls_;   // call numbers, ascending within each pair
    std::string version_;
    std::string error_;
    std::vector<std::string> repeats_;
};

}  // namespace calls
