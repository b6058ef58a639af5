/*
 * Implements each node's entry table and what is built straight on it: the read-only views, adding
 * child containers, the cursor, type checks, error recording and the path text. Entries sit in
 * entries_ in enumeration order. A key is either implied by its slot (positional_) or stored in
 * extra_->keys, and beyond kLinearLimit slots extra_->index maps keys to slots by open addressing.
 * Removal kills a slot and counts it in extra_->removed; compact drops dead slots and rebuilds the
 * index, and reads by position compact first so a position names a live entry.
 */
#include <algorithm>
#include <bit>
#include <utility>

#include "geo/NumberText.h"
#include "plist/Messages.h"
#include "plist/Platform.h"
#include "plist/plist.h"
#include "plist/plistDictEntry.h"

namespace {

// Up to this many slots a key is found by a short scan; beyond it a hash index keeps the
// lookup cost flat however many rows an array holds.
constexpr std::size_t kLinearLimit = 8;
// An index cell holding this value is free; probing stops at it.
constexpr uint32_t kEmptySlot = UINT32_MAX;

// Has static lifetime so TypeMap::at can return a reference for a missing key.
const std::string kNoText;

}  // namespace

// ---- Views ----

bool plistDict::ValueMap::contains(std::string_view key) const {
    const Entry* entry = node_.find(key);
    // An entry without value text, such as a container, counts as absent here, though
    // TypeMap::contains finds it.
    return entry && entry->hasValue();
}

std::string plistDict::ValueMap::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return std::string(entry ? entry->text() : std::string_view());
}

bool plistDict::TypeMap::contains(std::string_view key) const { return node_.find(key); }

const std::string& plistDict::TypeMap::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry ? node_.typeOf(*entry) : kNoText;
}

int32_t plistDict::TypeMap::size() const { return node_.count(); }

std::string plistDict::TypeMap::keyAt(int32_t position) const {
    if (position < 0 || position >= node_.count()) return {};
    // Until compacted, dead slots shift positions: after removing the middle of three stored keys,
    // position 1 would still be the dead slot.
    node_.compact();
    return node_.keyOf(static_cast<std::size_t>(position));
}

bool plistDict::SearchMarks::contains(std::string_view key) const {
    const Entry* entry = node_.find(key);
    // A negative mark means no mark at all; 0 is unsearched and a positive mark already reported.
    return entry && entry->mark() >= 0;
}

bool plistDict::SearchMarks::at(std::string_view key) const {
    const Entry* entry = node_.find(key);
    return entry && entry->mark() > 0;
}

// ---- Entry table ----

plistDict::plistDict() { static_assert(sizeof(Entry) == 24); }
plistDict::~plistDict() = default;

plistDict::Extra& plistDict::extra() const {
    // Built on first need; extra_ is mutable so const lookups can create it.
    if (!extra_) extra_ = std::make_unique<Extra>();
    return *extra_;
}

const std::string& plistDict::keyOf(std::size_t slot) const {
    if (!positional_) return extra_->keys[slot];
    // Positional slots store no text, so the decimal is written into a per-thread buffer: slot 3
    // gives "3", overwritten by the next call in the same thread.
    thread_local std::string position;
    position = number_text::Str(static_cast<int32_t>(slot));
    return position;
}

const std::string& plistDict::typeOf(const Entry& entry) const {
    // Codes below kNames.size() name the shared built-in types; higher codes index this node's
    // otherTypes, so code kNames.size() + 2 is otherTypes[2].
    if (entry.typeCode < plist_types::kNames.size()) return plist_types::kNames[entry.typeCode];
    return *extra_->otherTypes[entry.typeCode - plist_types::kNames.size()];
}

void plistDict::setType(Entry& entry, std::string_view typeName) {
    const uint16_t code = plist_types::codeOf(typeName);
    if (code < plist_types::kNames.size()) {
        entry.typeCode = code;
        return;
    }
    // Names of its own are rare: one table per node, each name once.
    auto& others = extra().otherTypes;
    std::size_t at = 0;
    while (at < others.size() && *others[at] != typeName) ++at;
    if (at == others.size()) {
        if (others.size() + plist_types::kNames.size() > UINT16_MAX) {
            entry.typeCode = plist_types::kStringCode;  // beyond 65,000 names of its own
            return;
        }
        // Each name sits behind its own pointer so references handed out by typeOf stay valid when
        // the vector grows.
        others.push_back(std::make_unique<std::string>(typeName));
    }
    entry.typeCode = static_cast<uint16_t>(plist_types::kNames.size() + at);
}

// Gives every slot its key in extra_, before a key that is not the next position comes in
// or a removal leaves a gap.
void plistDict::storeKeys() const {
    if (!positional_) return;
    std::vector<std::string>& keys = extra().keys;
    keys.clear();
    keys.reserve(entries_.size() + 1);
    for (std::size_t slot = 0; slot < entries_.size(); ++slot)
        keys.push_back(number_text::Str(static_cast<int32_t>(slot)));
    positional_ = false;
}

const plistDict::Entry* plistDict::find(std::string_view key) const {
    if (positional_) {
        const std::optional<int64_t> position = plist_text::positionOf(key);
        return position && *position < static_cast<int64_t>(entries_.size())
                   ? &entries_[static_cast<std::size_t>(*position)]
                   : nullptr;
    }
    if (!extra_) return nullptr;
    const std::vector<std::string>& keys = extra_->keys;
    const std::vector<uint32_t>& index = extra_->index;
    if (index.empty()) {
        for (std::size_t slot = 0; slot < keys.size(); ++slot)
            if (entries_[slot].live() && number_text::equalsIgnoringCase(keys[slot], key))
                return &entries_[slot];
        return nullptr;
    }
    const std::size_t mask = index.size() - 1;
    // The index size is a power of two, so the mask wraps probes; it is kept at most half full, so
    // an empty cell always ends a miss. Dead slots keep their cells and are probed past.
    for (std::size_t i = number_text::CaseInsensitiveHash{}(key)&mask;; i = (i + 1) & mask) {
        const uint32_t slot = index[i];
        if (slot == kEmptySlot) return nullptr;
        const Entry& entry = entries_[slot];
        if (entry.live() && number_text::equalsIgnoringCase(keys[slot], key)) return &entry;
    }
}

plistDict::Entry* plistDict::find(std::string_view key) {
    return const_cast<Entry*>(std::as_const(*this).find(key));
}

void plistDict::rebuildIndex() const {
    if (positional_) return;
    Extra& x = extra();
    x.index.clear();
    // An array whose keys are again its positions drops them.
    bool positions = isArray && x.removed == 0;
    for (std::size_t slot = 0; positions && slot < x.keys.size(); ++slot)
        positions = plist_text::positionOf(x.keys[slot]) == static_cast<int64_t>(slot);
    if (positions) {
        positional_ = true;
        x.keys = {};
        return;
    }
    if (entries_.size() <= kLinearLimit) return;
    // At most half full, so probes stay short.
    x.index.assign(std::bit_ceil(entries_.size() * 2), kEmptySlot);
    const std::size_t mask = x.index.size() - 1;
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        if (!entries_[slot].live()) continue;
        std::size_t i = number_text::CaseInsensitiveHash{}(x.keys[slot]) & mask;
        while (x.index[i] != kEmptySlot) i = (i + 1) & mask;
        x.index[i] = static_cast<uint32_t>(slot);
    }
}

void plistDict::dropDeadSlots() const {
    // compact calls this only after removals were counted, so extra_ exists and removeEntry has
    // stored the keys; live entries and their keys move down together, keeping their order.
    std::vector<std::string>& keys = extra_->keys;
    std::size_t kept = 0;
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        if (!entries_[slot].live()) continue;
        if (kept != slot) {
            entries_[kept] = std::move(entries_[slot]);
            keys[kept] = std::move(keys[slot]);
        }
        ++kept;
    }
    entries_.resize(kept);
    keys.resize(kept);
    extra_->removed = 0;
}

void plistDict::compact() const {
    if (!extra_ || extra_->removed == 0) return;
    dropDeadSlots();
    rebuildIndex();
}

plistDict::Entry& plistDict::upsert(std::string_view key) {
    // An existing key keeps its slot, so storing it again keeps its place in the enumeration.
    if (Entry* entry = find(key)) return *entry;
    if (positional_) {
        // Only the next position extends a positional array without storing keys: with 3 entries,
        // key "3" appends, while any other key converts the node to stored keys.
        if (plist_text::positionOf(key) == static_cast<int64_t>(entries_.size()))
            return entries_.emplace_back();
        storeKeys();
    }
    Extra& x = extra();
    x.keys.emplace_back(key);
    Entry& added = entries_.emplace_back();
    if (entries_.size() <= kLinearLimit) return added;
    // The index is rebuilt at double size once it would be over half full: the 9th entry builds 32
    // cells, the 16th just probes in, the 17th rebuilds at 64.
    if (x.index.size() < entries_.size() * 2) {
        rebuildIndex();
    } else {
        const std::size_t mask = x.index.size() - 1;
        std::size_t i = number_text::CaseInsensitiveHash{}(key)&mask;
        while (x.index[i] != kEmptySlot) i = (i + 1) & mask;
        x.index[i] = static_cast<uint32_t>(entries_.size() - 1);
    }
    return entries_.back();
}

void plistDict::removeEntry(std::string_view key) {
    Entry* entry = find(key);
    if (!entry) return;
    // The later elements of an array keep their keys, so they are stored from here on.
    const bool wasPositional = positional_;
    // Keys must be stored before the kill, because afterwards slot numbers no longer match
    // positions.
    storeKeys();
    // The slot stays (dead) so that probes and positions of the other slots hold; positional
    // access compacts first.
    entry->kill();
    Extra& x = *extra_;
    ++x.removed;
    // Compaction runs at once for a node that was positional, or when dead slots are over half the
    // table: with 10 slots the 6th removal compacts. Removing "1" of "0","1","2" leaves keys
    // "0","2" stored, while removing the last element lets rebuildIndex restore implied keys.
    if (wasPositional || static_cast<std::size_t>(x.removed) * 2 > entries_.size()) compact();
}

void plistDict::markUnsearched(std::string_view key) {
    // A new entry starts unsearched, so the next FindNext can report it.
    if (Entry* entry = find(key)) entry->setMark(0);
}

plistDict& plistDict::attachChild(Entry& entry, bool array) {
    entry.typeCode = plist_types::codeOf(array ? plist_types::kArray : plist_types::kDict);
    auto node = std::make_unique<plistDict>();
    // The child shares rootClass, so its errors land on the same file object; an array starts with
    // implied keys.
    node->parent = this;
    node->rootClass = rootClass;
    node->isArray = array;
    node->positional_ = array;
    plistDict& added = *node;
    entry.setChild(std::move(node));
    return added;
}

// ---- Containers ----

void plistDict::AddChild(const std::string& key) {
    SetError(false, "");
    if (Exists(key)) {
        SetError(true, plist_messages::childExists(key));
        return;
    }
    attachChild(upsert(key), false).name = key;
    markUnsearched(key);
}

bool plistDict::AddArray(const std::string& key) {
    SetError(false, "");
    if (Exists(key)) {
        SetError(true, plist_messages::arrayExists(key));
        return false;
    }
    attachChild(upsert(key), true).name = key;
    markUnsearched(key);
    return true;
}

plistDict* plistDict::child(const std::string& key) {
    if (Entry* entry = find(key)) {
        if (plistDict* node = entry->child()) return node;
        AddChild(key);  // records that key holds a scalar
        return nullptr;
    }
    AddChild(key);
    const Entry* added = find(key);
    return added ? added->child() : nullptr;
}

const plistDict* plistDict::findChild(std::string_view key) const {
    const Entry* entry = find(key);
    return entry ? entry->child() : nullptr;
}

plistDict* plistDict::index(int32_t position) {
    Entry* entry = find(number_text::Str(position));
    return entry ? entry->child() : nullptr;
}

void plistDict::AppendDict() {
    if (!CheckArray()) return;
    // The new element's key is the text of count(): an array of 3 gets "3".
    indexOf = count();
    attachChild(upsert(number_text::Str(indexOf)), false);
}

void plistDict::AppendArray() {
    if (!CheckArray()) return;
    indexOf = count();
    const std::string key = number_text::Str(indexOf);
    attachChild(upsert(key), true).name = key;
}

bool plistDict::CheckArray() {
    SetError(false, "");
    if (isArray) return true;
    SetError(true, plist_messages::notAnArray(name));
    return false;
}

int32_t plistDict::count() const {
    // Dead slots still in entries_ are not counted.
    return static_cast<int32_t>(entries_.size()) - (extra_ ? extra_->removed : 0);
}

// ---- Cursor ----

void plistDict::MoveFirst() {
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext() {
    ++currentIndex;
    // With 3 entries, stepping from 2 gives 3, which wraps to 0 and sets eof; on an empty node
    // count() - 1 is -1, so any step sets eof.
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast() { currentIndex = count() - 1; }

std::string plistDict::CurrentKey() {
    // Also catches the -1 that MoveLast leaves on an empty node.
    if (currentIndex > count() - 1 || currentIndex < 0) {
        eof = true;
        currentIndex = 0;
        return "";
    }
    compact();
    return keyOf(static_cast<std::size_t>(currentIndex));
}

// ---- Types and errors ----

bool plistDict::Exists(std::string_view key) const { return find(key) != nullptr; }

std::string plistDict::GetType(std::string_view key) const { return types.at(key); }

bool plistDict::TypeOK(std::string_view key) {
    const std::string& type = types.at(key);
    // A key whose type is a container is refused with an illegal-type error.
    if (!plist_types::isContainer(type)) return true;
    SetError(true, plist_messages::illegalType(key, type));
    return false;
}

int32_t plistDict::CheckType(std::string_view key, std::string_view typeName) {
    SetError(false, "");
    const Entry* entry = find(key);
    if (!entry) return 2;
    if (number_text::equalsIgnoringCase(typeOf(*entry), typeName)) return 1;
    SetError(true, plist_messages::typeMismatch(key, typeOf(*entry)));
    return 0;
}

void plistDict::SetError(bool flag, const std::string& message) {
    if (!rootClass) return;
    rootClass->error = flag;
    rootClass->errorMessage = message;
    if (flag && rootClass->debug) plist_platform::showMessage(message);
}

std::string plistDict::AbsolutePath() {
    std::string path = ":" + name;
    BuildPath(parent, path);
    return path;
}

void plistDict::BuildPath(const plistDict* node, std::string& path) const {
    // Walks up, prefixing each ancestor's name, and stops at the first one named "root" in any
    // case, adding ":root": node "b" under "a" under root gives ":root:a:b"; a chain with no such
    // ancestor ends without ":root".
    for (; node; node = node->parent) {
        if (number_text::equalsIgnoringCase(node->name, "root")) {
            path.insert(0, ":root");
            return;
        }
        path.insert(0, ":" + node->name);
    }
}
