#include "calls/CheckPartial.h"

#include <algorithm>
#include <utility>

#include "calls/CallText.h"

namespace calls {

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// Whether call holds key somewhere, "?" in key matching any one character.
bool holds(std::string_view call, std::string_view key) {
    for (std::size_t at = 0; at + key.size() <= call.size(); ++at) {
        std::size_t i = 0;
        while (i < key.size() && (key[i] == '?' || key[i] == call[at + i])) ++i;
        if (i == key.size()) return true;
    }
    return false;
}

// Whether a and b differ by exactly one character changed, added or dropped.
bool oneApart(std::string_view a, std::string_view b) {
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 1) return false;
    std::size_t i = 0;
    while (i < b.size() && a[i] == b[i]) ++i;
    if (a.size() == b.size()) return i < a.size() && a.substr(i + 1) == b.substr(i + 1);
    return a.substr(i + 1) == b.substr(i);
}

}  // namespace

int CheckPartial::symbol(char c) {
    if (isLetter(c)) return c - 'A';
    if (isDigit(c)) return 26 + (c - '0');
    return c == '/' ? 36 : -1;
}

std::string_view CheckPartial::call(std::size_t index) const {
    return std::string_view(text_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::size_t CheckPartial::firstFrom(std::string_view text) const {
    std::size_t low = 0, high = size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (call(middle) < text)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

CheckPartial CheckPartial::read(const std::filesystem::path& path, Answers answers) {
    std::string text;
    if (std::string why = readWholeFile(path, kMaxScpFileBytes, text); !why.empty()) {
        CheckPartial list;
        list.error_ = path.string() + ": " + why + "; no check-partial list";
        return list;
    }
    return parse(text, path.string(), answers);
}

CheckPartial CheckPartial::parse(std::string_view text, std::string_view fileName,
                                 Answers answers) {
    CheckPartial list;
    // Calls are taken as views of one upper-case copy: sorting 85,000 of them moves no text.
    const std::string upperText = upper(text);
    std::vector<std::pair<std::string_view, int>> lines;
    int line = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        start = end + 1;
        ++line;
        const std::size_t first = entry.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) continue;
        entry = entry.substr(first, entry.find_last_not_of(" \t\r") - first + 1);
        if (entry[0] == '#') {
            if (const std::size_t release = entry.find("Release ");
                release != std::string_view::npos && list.version_.empty())
                list.version_ = entry.substr(release + 8);
            continue;
        }
        const std::string_view call(upperText.data() + (entry.data() - text.data()), entry.size());
        if (!std::all_of(call.begin(), call.end(), isCallChar)) {
            list.error_ = std::string(fileName) + ":" + std::to_string(line) + ": \"" +
                          std::string(entry.substr(0, 40)) +
                          "\" is no call; the check-partial list is not used";
            list.version_.clear();
            return list;
        }
        lines.emplace_back(call, line);
    }
    if (lines.empty()) {
        list.error_ = std::string(fileName) + ": holds no call; no check-partial list";
        list.version_.clear();
        return list;
    }
    std::sort(lines.begin(), lines.end());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines[i].first == lines[i - 1].first) {
            std::size_t firstSeen = i - 1;
            while (firstSeen > 0 && lines[firstSeen - 1].first == lines[i].first) --firstSeen;
            list.repeats_.push_back(std::string(fileName) + ":" + std::to_string(lines[i].second) +
                                    ": " + std::string(lines[i].first) + " repeats line " +
                                    std::to_string(lines[firstSeen].second));
            continue;
        }
        list.starts_.push_back(static_cast<uint32_t>(list.text_.size()));
        list.text_ += lines[i].first;
    }
    list.starts_.push_back(static_cast<uint32_t>(list.text_.size()));
    if (answers == Answers::All) list.buildIndex();
    return list;
}

void CheckPartial::buildIndex() {
    CheckPartial& list = *this;
    const std::size_t count = list.size();
    list.reversed_ = list.text_;
    list.backwards_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::reverse(list.reversed_.begin() + list.starts_[i],
                     list.reversed_.begin() + list.starts_[i + 1]);
        list.backwards_[i] = static_cast<uint32_t>(i);
    }
    const auto reversedCall = [&list](uint32_t i) {
        return std::string_view(list.reversed_)
            .substr(list.starts_[i], list.starts_[i + 1] - list.starts_[i]);
    };
    std::sort(list.backwards_.begin(), list.backwards_.end(),
              [&](uint32_t a, uint32_t b) { return reversedCall(a) < reversedCall(b); });

    // Two passes over the calls' distinct pairs: count, then place each call number.
    list.pairStarts_.assign(kSymbols * kSymbols + 1, 0);
    std::vector<int> pairs;
    const auto pairsOf = [&](std::string_view call) {
        pairs.clear();
        for (std::size_t i = 0; i + 1 < call.size(); ++i)
            pairs.push_back(symbol(call[i]) * kSymbols + symbol(call[i + 1]));
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    };
    for (std::size_t i = 0; i < count; ++i) {
        pairsOf(list.call(i));
        for (int pair : pairs) ++list.pairStarts_[pair + 1];
    }
    for (std::size_t p = 1; p < list.pairStarts_.size(); ++p)
        list.pairStarts_[p] += list.pairStarts_[p - 1];
    list.pairCalls_.resize(list.pairStarts_.back());
    std::vector<uint32_t> filled(list.pairStarts_.begin(), list.pairStarts_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        pairsOf(list.call(i));
        for (int pair : pairs) list.pairCalls_[filled[pair]++] = static_cast<uint32_t>(i);
    }
}

bool CheckPartial::knows(std::string_view text) const {
    const std::string call = normalCall(text);
    if (call.empty() || size() == 0) return false;
    const auto found = [this](std::string_view wanted) {
        const std::size_t at = firstFrom(wanted);
        return at < size() && this->call(at) == wanted;
    };
    return found(call) || (call.find('/') != std::string::npos && found(baseCall(call)));
}

std::vector<std::string_view> CheckPartial::partial(std::string_view typed) const {
    const std::string key = upper(typed);
    std::vector<std::string_view> found;
    if (key.size() < 2 || pairStarts_.empty()) return found;
    for (char c : key)
        if (c != '?' && symbol(c) < 0) return found;
    // The rarest pair without "?" decides which calls are looked at.
    int best = -1;
    uint32_t fewest = 0;
    for (std::size_t i = 0; i + 1 < key.size(); ++i) {
        if (key[i] == '?' || key[i + 1] == '?') continue;
        const int pair = symbol(key[i]) * kSymbols + symbol(key[i + 1]);
        const uint32_t calls = pairStarts_[pair + 1] - pairStarts_[pair];
        if (best < 0 || calls < fewest) best = pair, fewest = calls;
    }
    if (best < 0) {
        for (std::size_t i = 0; i < size(); ++i)
            if (holds(call(i), key)) found.push_back(call(i));
        return found;
    }
    for (uint32_t p = pairStarts_[best]; p < pairStarts_[best + 1]; ++p)
        if (holds(call(pairCalls_[p]), key)) found.push_back(call(pairCalls_[p]));
    return found;
}

std::vector<std::string_view> CheckPartial::nPlusOne(std::string_view typed) const {
    const std::string key = upper(typed);
    std::vector<std::string_view> found;
    if (key.size() < 2 || pairStarts_.empty()) return found;
    for (char c : key)
        if (symbol(c) < 0) return found;
    // One edit leaves either the first half in place at the start or the rest at the end.
    const std::string_view head = std::string_view(key).substr(0, key.size() / 2);
    std::string tail = key.substr(key.size() / 2);
    std::reverse(tail.begin(), tail.end());
    std::vector<uint32_t> numbers;
    for (std::size_t i = firstFrom(head); i < size() && call(i).starts_with(head); ++i)
        if (oneApart(call(i), key)) numbers.push_back(static_cast<uint32_t>(i));
    const auto reversedCall = [this](uint32_t i) {
        return std::string_view(reversed_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    };
    auto it = std::lower_bound(
        backwards_.begin(), backwards_.end(), std::string_view(tail),
        [&](uint32_t i, std::string_view wanted) { return reversedCall(i) < wanted; });
    for (; it != backwards_.end() && reversedCall(*it).starts_with(tail); ++it)
        if (!call(*it).starts_with(head) && oneApart(call(*it), key)) numbers.push_back(*it);
    std::sort(numbers.begin(), numbers.end());
    for (uint32_t i : numbers) found.push_back(call(i));
    return found;
}

}  // namespace calls
