#ifndef VELMORA_NAMELINGHANDLER_H
#define VELMORA_NAMELINGHANDLER_H

#include <map>

namespace kvoAdat {

// Key of the translation table: a code (VirtualCode or NameCode), the
// maker's category and the flag "the model's AUDATACODE is filled". Ordered
// by code, then CatId, then flag as an unsigned byte.
struct NamelingKey {
  int code = -1;
  int CatId = -1;
  unsigned char flag = 0;

  bool operator<(const NamelingKey& other) const;
};

// Translation between the tool's own numbers of the technical data items
// (VirtualCode) and the NAMECODE under which Autodata keeps them, which
// depends on the maker's category and the flag.
class NamelingHndlr {
 public:
  virtual ~NamelingHndlr();
  virtual bool IsInitialized() const = 0;
  virtual void Clear() = 0;
  virtual int GetNameCode(int virtualCode, int catId, unsigned char flag,
                          bool throwIfMissing) const = 0;
  virtual int GetVirtualCode(int nameCode, int catId, unsigned char flag,
                             bool throwIfMissing) const = 0;
};

// The built-in translation table, filled at construction and read only
// afterwards. A missing entry answers -1, or throws KvoExceptBaseArg 17
// ("Az adat nem található!") naming the code and category looked up.
class NamelingHandler : public NamelingHndlr {
 public:
  NamelingHandler();
  NamelingHandler(const NamelingHandler& other) = default;
  NamelingHandler& operator=(const NamelingHandler& other) = default;
  ~NamelingHandler() override;

  // Fills the built-in table and marks the handler initialised.
  void Init();
  bool IsInitialized() const override { return initialised; }
  // Empties both directions for good; the initialised mark stays.
  void Clear() override;
  int GetNameCode(int virtualCode, int catId, unsigned char flag,
                  bool throwIfMissing) const override;
  int GetVirtualCode(int nameCode, int catId, unsigned char flag,
                     bool throwIfMissing) const override;

  // Enters one row in both directions; a later row with the same key wins.
  void AddRow(int virtualCode, int catId, unsigned char flag, int nameCode);
  static NamelingKey MakeKey(int code, int catId, unsigned char flag);

 private:
  void FillTable();

  bool initialised;
  std::map<NamelingKey, int> forward;
  std::map<NamelingKey, int> reverse;
};

}  // namespace kvoAdat

#endif  // VELMORA_NAMELINGHANDLER_H
