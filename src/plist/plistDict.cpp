#include <algorithm>
#include <bit>
#include <utility>

#include "geo/NumberText.h"
#include "plist/Platform.h"
#include "plist/plist.h"
#include "plist/plistDictEntry.h"

namespace {

// Up to this many slots a key is found by a short scan; beyond it a hash index keeps the
// lookup cost flat however many rows an array holds.
constexpr std::size_t kLinearLimit = 8;
constexpr uint32_t kEmptySlot = UINT32_MAX;

const std::string kNoText;

}  // namespace

// ---- Views ----

bool plistDict::ValueMap::contains(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry && entry->hasValue;
}

const std::string& plistDict::ValueMap::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry && entry->hasValue ? entry->value : kNoText;
}

bool plistDict::TypeMap::contains(std::string_view key) const { return node_.find(key); }

const std::string& plistDict::TypeMap::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry ? entry->type() : kNoText;
}

int32_t plistDict::TypeMap::size() const { return node_.count(); }

const std::string& plistDict::TypeMap::keyAt(int32_t position) const {
    if (position < 0 || position >= node_.count()) return kNoText;
    node_.compact();
    return node_.entries_[static_cast<std::size_t>(position)].key;
}

bool plistDict::SearchMarks::contains(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry && entry->mark >= 0;
}

bool plistDict::SearchMarks::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry && entry->mark > 0;
}

// ---- Entry table ----

plistDict::plistDict() = default;
plistDict::~plistDict() = default;

const plistDict::Entry* plistDict::find(std::string_view key) const {
    if (positional_) {
        const std::optional<int64_t> position = plistText::positionOf(key);
        return position && *position < static_cast<int64_t>(entries_.size())
                   ? &entries_[static_cast<std::size_t>(*position)]
                   : nullptr;
    }
    if (index_.empty()) {
        for (const Entry& entry : entries_)
            if (entry.live && NumberText::equalsIgnoringCase(entry.key, key)) return &entry;
        return nullptr;
    }
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = NumberText::CaseInsensitiveHash{}(key)&mask;; i = (i + 1) & mask) {
        const uint32_t slot = index_[i];
        if (slot == kEmptySlot) return nullptr;
        const Entry& entry = entries_[slot];
        if (entry.live && NumberText::equalsIgnoringCase(entry.key, key)) return &entry;
    }
}

plistDict::Entry* plistDict::find(std::string_view key) {
    return const_cast<Entry*>(std::as_const(*this).find(key));
}

void plistDict::rebuildIndex() const {
    index_.clear();
    positional_ = removed_ == 0;
    for (std::size_t slot = 0; positional_ && slot < entries_.size(); ++slot)
        positional_ = plistText::positionOf(entries_[slot].key) == static_cast<int64_t>(slot);
    if (positional_ || entries_.size() <= kLinearLimit) return;
    // At most half full, so probes stay short.
    index_.assign(std::bit_ceil(entries_.size() * 2), kEmptySlot);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        if (!entries_[slot].live) continue;
        std::size_t i = NumberText::CaseInsensitiveHash{}(entries_[slot].key) & mask;
        while (index_[i] != kEmptySlot) i = (i + 1) & mask;
        index_[i] = static_cast<uint32_t>(slot);
    }
}

void plistDict::compact() const {
    if (removed_ == 0) return;
    std::erase_if(entries_, [](const Entry& entry) { return !entry.live; });
    removed_ = 0;
    rebuildIndex();
}

plistDict::Entry& plistDict::entryAt(int32_t position) {
    compact();
    return entries_[static_cast<std::size_t>(position)];
}

plistDict::Entry& plistDict::upsert(std::string_view key) {
    if (Entry* entry = find(key)) return *entry;
    const bool stillPositional =
        positional_ && plistText::positionOf(key) == static_cast<int64_t>(entries_.size());
    Entry& added = entries_.emplace_back();
    added.key = key;
    if (stillPositional) return added;
    if (positional_) {
        rebuildIndex();
        return entries_.back();
    }
    if (entries_.size() <= kLinearLimit) return added;
    if (index_.size() < entries_.size() * 2) {
        rebuildIndex();
    } else {
        const std::size_t mask = index_.size() - 1;
        std::size_t i = NumberText::CaseInsensitiveHash{}(key)&mask;
        while (index_[i] != kEmptySlot) i = (i + 1) & mask;
        index_[i] = static_cast<uint32_t>(entries_.size() - 1);
    }
    return added;
}

void plistDict::removeEntry(std::string_view key) {
    Entry* entry = find(key);
    if (!entry) return;
    // The slot stays (dead) so that probes and positions of the other slots hold; positional
    // access compacts first.
    entry->live = false;
    entry->child.reset();
    entry->value.clear();
    ++removed_;
    if (positional_ || static_cast<std::size_t>(removed_) * 2 > entries_.size()) compact();
}

void plistDict::markUnsearched(std::string_view key) {
    if (Entry* entry = find(key)) entry->mark = 0;
}

plistDict& plistDict::attachChild(Entry& entry, bool array) {
    entry.setType(array ? plistTypes::kArray : plistTypes::kDict);
    entry.value.clear();
    entry.hasValue = false;
    entry.child = std::make_unique<plistDict>();
    plistDict& node = *entry.child;
    node.parent = this;
    node.rootClass = rootClass;
    node.isArray = array;
    return node;
}

// ---- Containers ----

void plistDict::AddChild(const std::string& key) {
    SetError(false, "");
    if (Exists(key)) {
        SetError(true, "Child exists: " + key + " already exists");
        return;
    }
    attachChild(upsert(key), false).name = key;
    markUnsearched(key);
}

bool plistDict::AddArray(const std::string& key) {
    SetError(false, "");
    if (Exists(key)) {
        SetError(true, "Array exists: " + key + " already exists");
        return false;
    }
    attachChild(upsert(key), true).name = key;
    markUnsearched(key);
    return true;
}

plistDict* plistDict::child(const std::string& key) {
    if (Entry* entry = find(key)) {
        if (entry->child) return entry->child.get();
        AddChild(key);  // records that key holds a scalar
        return nullptr;
    }
    AddChild(key);
    return find(key)->child.get();
}

plistDict* plistDict::index(int32_t position) {
    Entry* entry = find(NumberText::Str(position));
    return entry ? entry->child.get() : nullptr;
}

void plistDict::AppendDict() {
    if (!CheckArray()) return;
    indexOf = count();
    attachChild(upsert(NumberText::Str(indexOf)), false);
}

void plistDict::AppendArray() {
    if (!CheckArray()) return;
    indexOf = count();
    const std::string key = NumberText::Str(indexOf);
    attachChild(upsert(key), true).name = key;
}

bool plistDict::CheckArray() {
    SetError(false, "");
    if (isArray) return true;
    SetError(true, name + " is not an array");
    return false;
}

int32_t plistDict::count() const { return static_cast<int32_t>(entries_.size()) - removed_; }

// ---- Cursor ----

void plistDict::MoveFirst() {
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext() {
    ++currentIndex;
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast() { currentIndex = count() - 1; }

std::string plistDict::CurrentKey() {
    if (currentIndex > count() - 1 || currentIndex < 0) {
        eof = true;
        currentIndex = 0;
        return "";
    }
    return entryAt(currentIndex).key;
}

// ---- Types and errors ----

bool plistDict::Exists(const std::string& key) const { return find(key) != nullptr; }

std::string plistDict::GetType(const std::string& key) const { return types.at(key); }

bool plistDict::TypeOK(const std::string& key) {
    const std::string& type = types.at(key);
    if (!plistTypes::isContainer(type)) return true;
    SetError(true, "Illegal Type: " + key + " is a " + type);
    return false;
}

int32_t plistDict::CheckType(const std::string& key, const std::string& typeName) {
    SetError(false, "");
    const Entry* entry = find(key);
    if (!entry) return 2;
    if (NumberText::equalsIgnoringCase(entry->type(), typeName)) return 1;
    SetError(true, "Type Mismatch: " + key + " is a " + entry->type());
    return 0;
}

void plistDict::SetError(bool flag, const std::string& message) {
    if (!rootClass) return;
    rootClass->error = flag;
    rootClass->errorMessage = message;
    if (flag && rootClass->debug) plistPlatform::showMessage(message);
}

std::string plistDict::AbsolutePath() {
    std::string path = ":" + name;
    BuildPath(parent, path);
    return path;
}

void plistDict::BuildPath(const plistDict* node, std::string& path) const {
    for (; node; node = node->parent) {
        if (node->name == "root") {
            path.insert(0, ":root");
            return;
        }
        path.insert(0, ":" + node->name);
    }
}
