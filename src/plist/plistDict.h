// One container level of a property-list tree: a dictionary (entries under text keys) or an
// array (entries under their positions "0", "1", ...). Scalars (string, integer, real,
// boolean, date, data, or any element name read from a file) are kept as text with their type
// name; every nested dictionary or array is a child node owned by this one.
//
// Keys match ignoring ASCII letter case; entries enumerate in the order their keys were first
// added (storing an existing key again keeps its place). Looking a key up costs the same
// whatever the node's size, so arrays of 100,000 rows stay fast.
//
// Nothing here throws for bad input: an operation that cannot do its work leaves the tree
// as it was, records its message on the owning file object (plist::error, errorMessage) and
// answers a neutral value ("", 0, -1, false, nullptr). A node without file object records
// nothing. Numbers become text and back only through geo/NumberText.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plist/Controls.h"
#include "plist/LineStream.h"
#include "plist/PlistValues.h"

class plist;
namespace binary_plist {
class TreeReader;
}

class plistDict {
    struct Entry;

  public:
    // Read-only views of the node's entries, in enumeration order. A node keeps its entries
    // in one ordered table; values, types and searched are three looks at it.
    class ValueMap {
      public:
        // Whether the entry under key holds a value text (scalars read completely).
        bool contains(std::string_view key) const;
        // The value text under key; "" when there is none.
        std::string at(std::string_view key) const;

      private:
        friend class plistDict;
        explicit ValueMap(const plistDict& node) : node_(node) {}
        const plistDict& node_;
    };
    class TypeMap {
      public:
        bool contains(std::string_view key) const;
        // The type name under key; "" for a missing key.
        const std::string& at(std::string_view key) const;
        int32_t size() const;
        // The key at position 0 .. size() - 1 of the enumeration; "" outside that range.
        std::string keyAt(int32_t position) const;

      private:
        friend class plistDict;
        explicit TypeMap(const plistDict& node) : node_(node) {}
        const plistDict& node_;
    };
    class SearchMarks {
      public:
        // Whether key carries a search mark at all (true or false).
        bool contains(std::string_view key) const;
        // The mark of key; false when it has none.
        bool at(std::string_view key) const;

      private:
        friend class plistDict;
        explicit SearchMarks(const plistDict& node) : node_(node) {}
        const plistDict& node_;
    };

    // Constructor: an empty, unattached dictionary node.
    plistDict();
    ~plistDict();
    plistDict(const plistDict&) = delete;
    plistDict& operator=(const plistDict&) = delete;

    // ---- Reading (the file object hands over the stream after its header scan) ----

    // Empties this node's entries, attaches it (name, parent, file, isArray) and, when read
    // is true, reads its entries from stream up to its own closing line ("</dict>" or
    // "</array>"), leaving the stream just after that line. Tolerant: never reports an error;
    // a text cut short keeps what was read; nesting stops at kMaxDepth levels (a deeper
    // container is kept empty and its lines are skipped).
    void Load(LineReader& stream, const std::string& name, bool isArray, plistDict* parent,
              plist* file, bool read);
    static constexpr int kMaxDepth = 512;

    // ---- Containers and the node itself ----

    // The child container under key (dictionary or array); a missing key is added as an
    // empty dictionary. nullptr when key holds a scalar ("Child exists: ..." recorded).
    plistDict* child(const std::string& key);
    // The child container under key; nullptr for a missing key or a scalar. Never adds an
    // entry and records nothing, so it serves const trees.
    const plistDict* findChild(std::string_view key) const;
    // The child container whose key is the decimal text of position; nullptr if none.
    plistDict* index(int32_t position);
    // Adds an empty dictionary; records "Child exists: <key> already exists" if key exists.
    void AddChild(const std::string& key);
    // Adds an empty array; false with "Array exists: <key> already exists" if key exists.
    bool AddArray(const std::string& key);
    // On an array node: append an empty dictionary / array element (reach it with
    // index(count() - 1)). On a dictionary node: "<name> is not an array".
    void AppendDict();
    void AppendArray();
    bool CheckArray();
    // Entries, scalars and containers together.
    int32_t count() const;

    // Cursor over the keys in enumeration order: MoveFirst, then CurrentKey / MoveNext
    // until eof. MoveFirst puts the cursor on position 0 and clears eof. MoveNext steps one
    // position on; stepping past the last entry wraps to position 0 and sets eof. MoveLast
    // puts the cursor on the last entry (-1 on an empty node) and leaves eof alone.
    // CurrentKey answers the key at the cursor; outside 0 .. count() - 1 it answers "",
    // sets eof and puts the cursor on 0. No entry is ever added by the cursor.
    void MoveNext();
    void MoveFirst();
    void MoveLast();
    std::string CurrentKey();

    bool Exists(std::string_view key) const;
    // The type name under key; "" for a missing key.
    std::string GetType(std::string_view key) const;

    // Records flag and message on the file object; shows message when flag and its debug
    // flag are set.
    void SetError(bool flag, const std::string& message);
    // ":root:<key>:<key>..." from the nearest ancestor named "root"; ":root" for the top node.
    std::string AbsolutePath();

    // ---- Typed values. A getter of a missing key stores its default and answers it. ----

    std::string GetValue(const std::string& key, const std::string& defaultValue);
    std::string GetValue(const std::string& key);
    std::string GetString(const std::string& key, const std::string& defaultValue);
    std::string GetString(const std::string& key);
    std::string GetData(const std::string& key, const std::string& defaultValue);
    std::string GetData(const std::string& key);
    // Integers drop the fraction toward zero; a date gives -1, a container 0.
    int32_t GetInteger(const std::string& key, int32_t defaultValue);
    int32_t GetInteger(const std::string& key);
    double GetDouble(const std::string& key, double defaultValue);
    double GetDouble(const std::string& key);
    double GetReal(const std::string& key, double defaultValue);
    double GetReal(const std::string& key);
    // One-argument default true; false for an entry of another type.
    bool GetBoolean(const std::string& key, bool defaultValue);
    bool GetBoolean(const std::string& key);
    // One-argument default: the present date and time. No date for a container; the
    // present date and time with "Could not create date object from ..." for a bad text.
    std::optional<PlistDate> GetDate(const std::string& key, const PlistDate& defaultValue);
    std::optional<PlistDate> GetDate(const std::string& key);
    // Colours are strings "RRGGBB"; one-argument default black.
    PlistColor GetColor(const std::string& key, const PlistColor& defaultValue);
    PlistColor GetColor(const std::string& key);

    // Setters refuse a key of another type ("Type Mismatch: <key> is a <type>"), except
    // SetData, which always stores.
    void SetString(const std::string& key, const std::string& value);
    // value is rounded to a whole number ("-#"; 0 is stored as "").
    void SetInteger(const std::string& key, double value);
    void SetDouble(const std::string& key, double value);
    void SetReal(const std::string& key, double value);
    void SetBoolean(const std::string& key, bool value);
    void SetDate(const std::string& key, const PlistDate& value);
    void SetData(const std::string& key, const std::string& value);
    void SetColor(const std::string& key, const PlistColor& value);

    // On an array node: append an element under the next position.
    void AppendInteger(int32_t value);
    void AppendBoolean(bool value);
    void AppendDouble(double value);
    void AppendString(const std::string& value);
    void AppendData(const std::string& value);
    void AppendDate(const PlistDate& value);
    void AppendColor(const PlistColor& value);

    // ---- Writing ----

    // The node's entries as property-list lines, each indented by level tabs.
    void Write(LineWriter& out, int32_t level) const;
    // "<" to "&lt;", then ">" to "&gt;"; nothing else is escaped.
    static std::string BracketsToCode(std::string_view text);
    // "&lt;" to "<", then "&gt;" to ">".
    static std::string CodeToBrackets(std::string_view text);

    // Appends this node's dump (writer layout plus a search-mark line after every key,
    // lines ending in CR) to the clipboard text.
    void Dump(int32_t level) const;

    // ---- Control persistence: state of windows and controls under this node ----
    //
    // A list box or pop-up menu is kept under its control key: its name, ".", and its index
    // in its control array as a decimal number (-2147483648 for a control outside one), as a
    // dictionary holding "default" (the control's text) and "elements" (the rows: one string
    // each for fewer than two columns, else an array of the row's cells; the items of a
    // menu). Set... replaces whatever was under the key as a whole, never merging. Get...
    // first stores the control's own state when the key is missing, then adds the stored
    // rows after those the control already has; with selectDefault set, every added row
    // whose first cell equals "default" (letter case ignored) becomes the selected one, so
    // the last such row wins. Restoring into fewer columns drops the cells beyond them; a
    // row that is not an array stays an empty row. Append... on an array node stores under
    // the control key like Set... ("<name> is not an array" on a dictionary node).
    // A window is kept under the caller's key: "windowName" and "WindowPos" with "left",
    // "top", "width" and "height" in pixels; GetWindow stores the window's state first when
    // the key is missing. Edit fields and static texts are strings, check boxes and radio
    // buttons booleans, under the control's name; their Get... store the control's state as
    // the default of a missing key.
    // SetList stores values[first .. last] as an array of strings under key, replacing it;
    // first outside 0 .. size - 1 becomes 0 and last beyond the end becomes size - 1 (an
    // empty range stores an empty array). GetList replaces values with the stored strings,
    // preceded by one empty string when base is not 0 (a list counted from 1); a missing key
    // is added as an empty dictionary and gives no strings.

    void SetWindow(const std::string& key, const controls::Window& window);
    void GetWindow(const std::string& key, controls::Window& window);
    void AppendWindow(const controls::Window& window);
    void SetListbox(const controls::ListBox& list);
    void SetPopup(const controls::PopupMenu& menu);
    void GetListbox(controls::ListBox& list, bool selectDefault);
    void GetPopup(controls::PopupMenu& menu, bool selectDefault);
    void AppendListbox(const controls::ListBox& list);
    void AppendPopup(const controls::PopupMenu& menu);
    void SetList(const std::string& key, const std::vector<std::string>& values, int32_t first,
                 int32_t last);
    void GetList(const std::string& key, std::vector<std::string>& values, int32_t base);
    void AppendList(const std::vector<std::string>& values, int32_t first, int32_t last);
    void SetEditField(const controls::EditField& field);
    void GetEditField(controls::EditField& field);
    void GetCheckbox(controls::CheckBox& box);
    void SetCheckbox(const controls::CheckBox& box);
    void SetStaticText(const controls::StaticText& text);
    void GetStaticText(controls::StaticText& text);
    void SetRadio(const controls::RadioButton& button);
    void GetRadio(controls::RadioButton& button);

    // ---- Tree editing ----

    // Deletes the entry under key (a container with everything below it); in an array the
    // later elements keep their keys. A missing key changes nothing.
    void Remove(const std::string& key);
    // Deletes the array element at position and renumbers the later ones; "Subscript out
    // of range" outside 0 .. count() - 1.
    void Remove(int32_t position);
    // Copies the entry under key (containers with everything below) into destination, under
    // newKey or, when it is "", under key; appended when destination is an array. Then, when
    // remove is set and the copy was stored, deletes it here. A container is never copied
    // into itself or below itself ("Destination is inside the source").
    void Move(const std::string& key, plistDict* destination, bool remove,
              const std::string& newKey);
    void Move(const std::string& key, plistDict* destination);
    void Copy(const std::string& key, plistDict* destination);
    // "Key <newKey> already exists." when newKey is taken (letter case ignored).
    void Rename(const std::string& oldKey, const std::string& newKey);

    // ---- Fields ----

    // (in this order so that the node packs tightly: a list holds one node per row)
    const ValueMap values{*this};
    const TypeMap types{*this};
    const SearchMarks searched{*this};
    std::string name;
    plistDict* parent = nullptr;
    int32_t indexOf = -1;
    int32_t currentIndex = 0;
    bool isArray = false;
    bool eof = false;

  private:
    // Slot i holds the key "i" without storing it (an array as appended or read): a key is
    // then found by its number alone. Other nodes keep their keys in extra_.
    mutable bool positional_ = false;

  protected:
    static std::string StripAll(std::string_view text);
    bool TypeOK(std::string_view key);
    // 2: new key, 1: same type (letter case ignored), 0: another type (error recorded).
    int32_t CheckType(std::string_view key, std::string_view typeName);
    // "0" + n below 10, else n.
    static std::string MakeTwo(int32_t n);

    plist* rootClass = nullptr;

  private:
    friend class plist;
    friend class binary_plist::TreeReader;
    struct Extra;

    void BuildPath(const plistDict* node, std::string& path) const;

    // A list box's or pop-up menu's state under key: replaceControlState stores a new
    // dictionary with "default" = text and answers its empty "elements" array;
    // storedControlState answers the stored "elements" and puts "default" into selected.
    // nullptr where the state is not there or not a container.
    plistDict* replaceControlState(const std::string& key, const std::string& text);
    plistDict* storedControlState(const std::string& key, std::string& selected);

    // Entry table.
    Entry* find(std::string_view key);
    const Entry* find(std::string_view key) const;
    Entry& upsert(std::string_view key);
    // The key of slot (a text of this thread's own for a positional array: valid until the
    // next call).
    const std::string& keyOf(std::size_t slot) const;
    const std::string& typeOf(const Entry& entry) const;
    void setType(Entry& entry, std::string_view typeName);
    Extra& extra() const;
    void storeKeys() const;
    void setScalar(std::string_view key, std::string_view typeName, std::string_view value);
    void appendScalar(std::string_view typeName, std::string_view value);
    plistDict& attachChild(Entry& entry, bool array);
    void markUnsearched(std::string_view key);
    // Takes the dead slots out of the table, keeping the order of the others; compact also
    // rebuilds the index afterwards.
    void dropDeadSlots() const;
    void compact() const;
    void rebuildIndex() const;
    void removeEntry(std::string_view key);

    void attach(const std::string& nodeName, bool array, plistDict* parentNode, plist* file);
    void clearEntries();
    // The container a reader fills under entry: the one entry already holds (a key repeated in
    // a file adds to it, so nothing read is lost), else a new one named key.
    plistDict& readContainer(Entry& entry, std::string_view key, bool array);
    void readBody(LineReader& stream, int depth);
    static void skipBody(LineReader& stream);
    void storeValue(std::string_view key, std::string_view value);
    // The one XML walker of the file and the dump: the node's entries at level into sink,
    // with a search-mark line after every key when searchMarks is set.
    template <typename Sink>
    void writeXml(Sink& sink, int32_t level, bool searchMarks) const;
    bool copyInto(const std::string& key, plistDict& destination, const std::string& targetKey);

    mutable std::vector<Entry> entries_;
    mutable std::unique_ptr<Extra> extra_;
};
