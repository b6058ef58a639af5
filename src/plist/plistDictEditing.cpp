/*
 * Removes, moves, copies and renames the entries of a plistDict node. Move is the core: it checks
 * the destination and the source key, has copyInto rebuild the value under the target key (or
 * append it when the destination is an array), then removes the source only if asked and the copy
 * was stored. Copy, the two-argument Move and Rename are all Move with fixed arguments; Rename
 * moves into the same node. copyInto copies containers by calling Move on each child entry, so
 * nested levels are rebuilt node by node. Each Move clears the error state before it starts.
 */
#include <optional>

#include "geo/NumberText.h"
#include "plist/Messages.h"
#include "plist/plistDictEntry.h"

using plist_text::positionOf;

void plistDict::Remove(const std::string& key) { removeEntry(key); }

void plistDict::Remove(int32_t position) {
    if (!CheckArray()) return;
    const int32_t total = count();
    // Valid positions run from 0 to total - 1: with 3 elements, 0 to 2 are removed and -1 or 3
    // only set the error.
    if (position < 0 || position > total - 1) {
        SetError(true, std::string(plist_messages::kSubscriptOutOfRange));
        return;
    }
    compact();
    if (positional_) {
        // Keys are the positions: the later elements renumber by moving up one slot.
        entries_.erase(entries_.begin() + position);
        for (std::size_t slot = static_cast<std::size_t>(position); slot < entries_.size();
             ++slot) {
            plistDict* node = entries_[slot].child();
            if (node && !node->name.empty())
                node->name = number_text::Str(static_cast<int32_t>(slot));
        }
        return;
    }
    // Here the keys are decimal text in a key table, so the element is found by its spelled-out
    // position, marked dead and its slot dropped.
    if (Entry* gone = find(number_text::Str(position))) {
        gone->kill();
        ++extra_->removed;
        dropDeadSlots();
    }
    std::vector<std::string>& keys = extra_->keys;
    // The later elements close the gap, keeping their order, in one pass.
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        const std::optional<int64_t> at = positionOf(keys[slot]);
        // Only keys that stand for a position after the removed one move down: removing 1 of 4
        // turns "2" and "3" into "1" and "2", while "0" and keys that are not positions stay.
        if (!at || *at <= position || *at > total - 1) continue;
        keys[slot] = number_text::Str(static_cast<int32_t>(*at - 1));
        plistDict* node = entries_[slot].child();
        if (node && !node->name.empty()) node->name = keys[slot];
    }
    // Keys were rewritten in place, so the index is rebuilt for lookups by the new keys to find
    // their slots.
    rebuildIndex();
}

void plistDict::Move(const std::string& key, plistDict* destination, bool remove,
                     const std::string& newKey) {
    SetError(false, "");
    if (!destination) {
        SetError(true, std::string(plist_messages::kDestinationNil));
        return;
    }
    if (!Exists(key)) {
        SetError(true, std::string(plist_messages::kSourceMissing));
        return;
    }
    // An empty newKey keeps the source's own key.
    const bool stored = copyInto(key, *destination, newKey.empty() ? key : newKey);
    // A copy that was refused leaves the source untouched, so nothing is lost.
    if (remove && stored) Remove(key);
}

void plistDict::Move(const std::string& key, plistDict* destination) {
    Move(key, destination, true, "");
}

void plistDict::Copy(const std::string& key, plistDict* destination) {
    Move(key, destination, false, "");
}

void plistDict::Rename(const std::string& oldKey, const std::string& newKey) {
    SetError(false, "");
    // Checked here because copyInto would otherwise store over an existing entry of the same type.
    if (Exists(newKey)) {
        SetError(true, plist_messages::keyExists(newKey));
        return;
    }
    Move(oldKey, this, true, newKey);
}

bool plistDict::copyInto(const std::string& key, plistDict& destination,
                         const std::string& targetKey) {
    const std::string type = GetType(key);
    const bool toArray = destination.isArray;
    // A refused setter (another type under the target key) leaves the source in place.
    const auto accepts = [&](std::string_view asType) {
        return toArray || destination.CheckType(targetKey, asType) != 0;
    };
    if (plist_types::is(type, plist_types::kString)) {
        const std::string value = GetString(key);
        if (!accepts(type)) return false;
        toArray ? destination.AppendString(value) : destination.SetString(targetKey, value);
    } else if (plist_types::is(type, plist_types::kBoolean)) {
        const bool value = GetBoolean(key);
        if (!accepts(type)) return false;
        toArray ? destination.AppendBoolean(value) : destination.SetBoolean(targetKey, value);
    } else if (plist_types::is(type, plist_types::kReal)) {
        const double value = GetDouble(key);
        if (!accepts(type)) return false;
        toArray ? destination.AppendDouble(value) : destination.SetDouble(targetKey, value);
    } else if (plist_types::is(type, plist_types::kInteger)) {
        const int32_t value = GetInteger(key);
        if (!accepts(type)) return false;
        toArray ? destination.AppendInteger(value) : destination.SetInteger(targetKey, value);
    } else if (plist_types::is(type, plist_types::kData)) {
        const std::string value = GetString(key);
        toArray ? destination.AppendData(value) : destination.SetData(targetKey, value);
    } else if (plist_types::is(type, plist_types::kDate)) {
        // A date that cannot be read is copied as the current time.
        const PlistDate value = GetDate(key).value_or(PlistDate::now());
        if (!accepts(type)) return false;
        toArray ? destination.AppendDate(value) : destination.SetDate(targetKey, value);
    } else if (plist_types::isContainer(type)) {
        plistDict* source = find(key)->child();
        // The copy would grow the source while it is walked: a container onto its own key
        // (a merge into itself) or into anything below it.
        const Entry* target = toArray ? nullptr : destination.find(targetKey);
        bool inside = target && target->child() == source;
        // Climbs from the destination through its parents; reaching the source means the
        // destination lies inside it.
        for (const plistDict* up = &destination; up && !inside; up = up->parent)
            inside = up == source;
        if (inside) {
            SetError(true, std::string(plist_messages::kDestinationInsideSource));
            return false;
        }
        const bool array = plist_types::is(type, plist_types::kArray);
        plistDict* copy = nullptr;
        if (toArray) {
            array ? destination.AppendArray() : destination.AppendDict();
            // The appended container is the last element.
            copy = destination.index(destination.count() - 1);
        } else {
            if (array)
                destination.AddArray(targetKey);
            else
                destination.AddChild(targetKey);
            const Entry* added = destination.find(targetKey);
            copy = added ? added->child() : nullptr;
        }
        // Each child entry is copied with Move without removal, which recurses for nested
        // containers; eof is checked again after CurrentKey before the entry is used.
        for (source->MoveFirst(); !source->eof; source->MoveNext()) {
            const std::string entryKey = source->CurrentKey();
            if (source->eof) break;
            source->Move(entryKey, copy, false, "");
        }
        // Reports failure when no new container was found under the target key.
        return copy != nullptr;
    } else {
        return false;  // an element name of its own, read from a file: nothing to copy it with
    }
    return true;
}
