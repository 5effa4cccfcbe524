// Sample: MyRect's class data as rectobject.o holds it, ARect's area and initializers, the atomic
// point properties, and the object file itself: its symbols, and the layout it gives Sample.

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "programs/sample/ARect.h"

namespace {

using namespace sample;

// What happened, in order.
std::vector<std::string> events;

// --- MyRect's class data ------------------------------------------------------------------------

TEST(SampleMyRectTest, ClassDataGivesTheLayoutPropertiesAndMethodsOfMyRect) {
  const Class myRect = MyRect::objcClass();
  EXPECT_STREQ(class_getName(myRect), "MyRect");
  EXPECT_EQ(class_getSuperclass(myRect), NSObject::objcClass());
  // The 40 bytes are 8 ahead of the first point plus two 16-byte points: origin at 8, upperRight
  // at 24, end at 40.
  EXPECT_EQ(class_getInstanceSize(myRect), 40u);

  struct IvarCase {
    const char* name;
    std::ptrdiff_t offset;
    // A reference, so the loop compares the offset variable itself, the one the object file
    // defines, with what the runtime reports for the same ivar.
    const std::ptrdiff_t& word;
  };
  for (const IvarCase& c : {IvarCase{"origin", 8, zelva_objc_ivar_MyRect_origin},
                            IvarCase{"upperRight", 24, zelva_objc_ivar_MyRect_upperRight}}) {
    const Ivar ivar = class_getInstanceVariable(myRect, c.name);
    // Fatal, since the lines below dereference ivar.
    ASSERT_NE(ivar, nullptr) << c.name;
    EXPECT_EQ(ivar_getOffset(ivar), c.offset) << c.name;
    EXPECT_EQ(c.word, c.offset) << c.name;
    EXPECT_EQ(ivar->size, 16u);
    EXPECT_EQ(ivar->alignment, 8u);
    EXPECT_STREQ(ivar_getTypeEncoding(ivar), "{CGPoint=\"x\"d\"y\"d}");
  }
  EXPECT_STREQ(property_getAttributes(class_getProperty(myRect, "origin")),
               "T{CGPoint=dd},Vorigin");
  EXPECT_STREQ(property_getAttributes(class_getProperty(myRect, "upperRight")),
               "T{CGPoint=dd},VupperRight");

  // In the order of the class's list, each with the encoding that its signature gives.
  struct MethodCase {
    const char* selector;
    TypeEncoding encoding;
  };
  const MethodCase expected[] = {
      {"initWithOrigin:upperRight:", methodTypeEncoding<id(id, SEL, CGPoint, CGPoint)>()},
      {"origin", methodTypeEncoding<CGPoint(id, SEL)>()},
      {"setOrigin:", methodTypeEncoding<void(id, SEL, CGPoint)>()},
      {"upperRight", methodTypeEncoding<CGPoint(id, SEL)>()},
      {"setUpperRight:", methodTypeEncoding<void(id, SEL, CGPoint)>()},
  };
  const std::vector<Method> methods = class_copyMethodList(myRect);
  // Fatal on a mismatch, because the loop indexes expected by the position in methods and a longer
  // list would run past its end.
  ASSERT_EQ(methods.size(), std::size(expected));
  for (std::size_t i = 0; i < methods.size(); ++i) {
    EXPECT_STREQ(sel_getName(method_getName(methods[i])), expected[i].selector);
    EXPECT_EQ(method_getTypeEncoding(methods[i]), expected[i].encoding.view())
        << expected[i].selector;
  }
  EXPECT_TRUE(class_copyMethodList(object_getClass(myRect)).empty());  // the metaclass's
}

TEST(SampleMyRectTest, InitializerStoresBothPointsAndGivesTheReceiver) {
  // Kept as a raw id so that the pointer the initializer returns can be compared with the one
  // allocated. Ownership passes to rect through adopt, and nothing else here releases the object.
  const id allocated = objc_allocWithZone(MyRect::objcClass());
  const Retained<MyRect> rect = Retained<MyRect>::adopt(
      checkedCast<MyRect>(static_cast<MyRect*>(allocated)->init({1.5, -2.0}, {3.0, 4.25})));
  EXPECT_EQ(static_cast<id>(rect.get()), allocated);
  EXPECT_EQ(rect->origin(), (CGPoint{1.5, -2.0}));
  EXPECT_EQ(rect->upperRight(), (CGPoint{3.0, 4.25}));
  rect->setUpperRight({7.0, 8.0});
  EXPECT_EQ(rect->upperRight(), (CGPoint{7.0, 8.0}));
  // The origin is read again after the other setter, so a store through the wrong offset would
  // show up here.
  EXPECT_EQ(rect->origin(), (CGPoint{1.5, -2.0}));
}

// --- ARect -----------------------------------------------------------------------------------

TEST(SampleARectTest, AreaIsWidthTimesHeightWithoutAnAbsoluteValue) {
  struct Case {
    CGPoint origin, upperRight;
    CGFloat area;
  };
  // Width is upperRight.x - origin.x and height upperRight.y - origin.y. The first case gives 15 *
  // 12 = 180, the second -15 * -12 = 180, the third -3 * 4 = -12 and the last 0 * 7 = 0. These
  // values are exact in a double, so plain equality is enough.
  for (const Case& c : {Case{{0.0, 12.0}, {15.0, 24.0}, 180.0},
                        Case{{15.0, 24.0}, {0.0, 12.0}, 180.0},  // swapped: both signs change
                        Case{{0.0, 0.0}, {-3.0, 4.0}, -12.0},    // left of the origin, above it
                        Case{{2.0, 2.0}, {2.0, 9.0}, 0.0}}) {
    EXPECT_EQ(allocInit<ARect>(c.origin, c.upperRight)->area(), c.area)
        << c.upperRight.x << ", " << c.upperRight.y;
  }
}

TEST(SampleARectTest, SettingTheOriginChangesTheNextArea) {
  const Retained<ARect> a = allocInit<ARect>(CGPoint{0.0, 12.0}, CGPoint{15.0, 24.0});
  a->setOrigin({5.0, 20.0});
  // (15 - 5) * (24 - 20) = 40, against 180 before the origin moved, so an area kept from
  // construction would fail.
  EXPECT_EQ(a->area(), 40.0);
  EXPECT_EQ(objc_msgSend<double>(a.get(), sel_registerName("area")), 40.0);  // sent, too
}

TEST(SampleARectTest, ClassDataOfARect) {
  const Class aRect = ARect::objcClass();
  EXPECT_EQ(class_getSuperclass(aRect), MyRect::objcClass());
  EXPECT_EQ(class_getInstanceSize(aRect), 40u);  // MyRect's: ARect adds no fields
  EXPECT_STREQ(property_getAttributes(class_getProperty(aRect, "area")), "Td,N,R");
  const Method area = class_getInstanceMethod(aRect, sel_registerName("area"));
  ASSERT_NE(area, nullptr);
  // A double is returned, the arguments take 16 bytes, the receiver lies at offset 0 and the
  // selector at 8.
  EXPECT_STREQ(method_getTypeEncoding(area), "d16@0:8");
}

// A rectangle that notes each corner it is asked for.
class NotingRect : public ARect {
 public:
  static Class objcClass() {
    // The C++ names differ from the selectors, so these methods replace ARect's getters in the
    // runtime's lookup and not in C++ name lookup. The static local builds and registers the class
    // on the first call; later calls return the same Class.
    static const Class notingRect = ClassDefinition<NotingRect, ARect>("NotingRect")
                                        .method<&NotingRect::notedOrigin>("origin")
                                        .method<&NotingRect::notedUpperRight>("upperRight")
                                        .registered();
    return notingRect;
  }
  CGPoint notedOrigin() {
    events.push_back("origin");
    // The class passed is the one whose method is running, and the lookup starts at its
    // superclass, ARect. Sending a plain "origin" to this would find notedOrigin again and recurse
    // without end.
    return objc_msgSendSuper2<CGPoint>({this, objcClass()}, sel_registerName("origin"));
  }
  CGPoint notedUpperRight() {
    events.push_back("upperRight");
    return objc_msgSendSuper2<CGPoint>({this, objcClass()}, sel_registerName("upperRight"));
  }
};

TEST(SampleARectTest, AreaReadsEachCornerThroughItsGetterInOrder) {
  // NotingRect inherits ARect's initializer, whose super send still starts at MyRect.
  const Retained<NotingRect> rect = allocInit<NotingRect>(CGPoint{1.0, 1.0}, CGPoint{4.0, 3.0});
  // The events vector is shared by the whole file, so whatever came before is dropped and the list
  // below holds just what area() causes.
  events.clear();
  EXPECT_EQ(rect->area(), 6.0);
  // (4 - 1) * (3 - 1) = 6 takes two differences, and each asks for upperRight before origin. Four
  // entries mean that a corner is fetched again for the second difference, not kept from the
  // first.
  EXPECT_EQ(events, (std::vector<std::string>{"upperRight", "origin", "upperRight", "origin"}));
}

TEST(SampleARectTest, InitializerReachesMyRectsWhateverTheReceiversClass) {
  // The NotingRect is the telling case. Were the initializer's super send to start at the
  // superclass of the receiver's own class, it would find ARect's initializer again and not get to
  // MyRect's. The conversion to Retained<ARect> gives both list elements one type.
  for (const Retained<ARect>& rect :
       {allocInit<ARect>(CGPoint{1.0, 2.0}, CGPoint{3.0, 5.0}),
        Retained<ARect>(allocInit<NotingRect>(CGPoint{1.0, 2.0}, CGPoint{3.0, 5.0}))}) {
    EXPECT_EQ(objc_msgSend<CGPoint>(rect.get(), sel_registerName("origin")), (CGPoint{1.0, 2.0}));
    EXPECT_EQ(objc_msgSend<CGPoint>(rect.get(), sel_registerName("upperRight")),
              (CGPoint{3.0, 5.0}));
  }
  // init(): NSObject's, through MyRect, which has none; the corners stay at zero.
  const Retained<ARect> empty = allocInit<ARect>();
  EXPECT_EQ(empty->area(), 0.0);
}

class PaddedRect : public MyRect {
 public:
  static Class objcClass() {
    static const Class padded = ClassDefinition<PaddedRect, MyRect>("PaddedRect").registered();
    return padded;
  }
  // This double lies beyond the 40 bytes that MyRect's class data describes, and the definition
  // above declares no ivar for it. That mismatch is what makes the registration stop.
  double padding = 0;
};

TEST(SampleARectDeathTest, FieldsOverMyRectsLayoutTrap) {
  // The statement runs in a child process, so its abort doesn't end the test program. The message
  // is matched as a regular expression, hence the escaped plus signs.
  EXPECT_DEATH(PaddedRect::objcClass(),
               "Fatal error: class PaddedRect: its C\\+\\+ type adds fields to a superclass");
}

// --- Atomic points -------------------------------------------------------------------------------

TEST(SampleMyRectThreadsTest, AReaderOnAnotherThreadNeverSeesATornPoint) {
  // The starting origin has equal coordinates too, so a read that comes before the first write
  // doesn't count as torn.
  const Retained<MyRect> rect = allocInit<MyRect>(CGPoint{0.0, 0.0}, CGPoint{1.0, 1.0});
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int round = 1; round <= 100000; ++round) {
      // Odd rounds write {1, 1} and even rounds {-1, -1}. A read that mixes two writes would give
      // {1, -1} or {-1, 1}, which the reader detects as x != y.
      const CGFloat value = round % 2 ? 1.0 : -1.0;
      rect->setOrigin({value, value});
    }
    // Set after the last write, which ends the reader's loop. The flag is atomic because both
    // threads use it at once; torn and reads belong to this thread alone and can be plain.
    done = true;
  });
  long torn = 0;
  long reads = 0;
  while (!done) {
    const CGPoint seen = rect->origin();
    torn += seen.x != seen.y;
    ++reads;
  }
  // The writer holds references to rect and done, and destroying a joinable std::thread terminates
  // the program, so it is joined before the test ends.
  writer.join();
  EXPECT_EQ(torn, 0) << "of " << reads;
}

// --- The object file ---------------------------------------------------------------------------

// The global symbols that nm lists with the options, sorted.
std::vector<std::string> symbolsOf(const std::string& options, const std::string& path) {
  std::vector<std::string> names;
  std::FILE* output = popen(("nm " + options + " '" + path + "'").c_str(), "r");
  // A failed start gives an empty list, which can't equal the non-empty lists that the test
  // expects.
  if (output == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    // fgets keeps the newline, so the tail is trimmed before the last field is taken: "
    // U zelva_objc_copyStruct" becomes "zelva_objc_copyStruct". In a line without a space, npos +
    // 1 is 0 and the whole line is the name.
    text.erase(text.find_last_not_of(" \n") + 1);
    names.push_back(text.substr(text.find_last_of(' ') + 1));
  }
  pclose(output);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SampleObjectFileTest, DefinesTheClassItsMetaclassAndOffsetsAndRefersToTheRuntimeAlone) {
  EXPECT_EQ(symbolsOf("-g --defined-only", RECTOBJECT_FILE),
            (std::vector<std::string>{"zelva_objc_class_MyRect", "zelva_objc_ivar_MyRect_origin",
                                      "zelva_objc_ivar_MyRect_upperRight",
                                      "zelva_objc_metaclass_MyRect"}));
  // The list must match in full, so a new call from the object file into another library or the
  // C++ runtime fails here until it is added. Expected names have to be in sorted order, as
  // symbolsOf returns them.
  EXPECT_EQ(
      symbolsOf("-u", RECTOBJECT_FILE),
      (std::vector<std::string>{"zelva_objc_class_NSObject", "zelva_objc_copyStruct",
                                "zelva_objc_metaclass_NSObject", "zelva_objc_msgLookupSuper2"}));
}

// An ELF file as it lies on disk, read just enough to find what a symbol holds.
class ElfFile {
 public:
  // A place in a section: the section's index and an offset into it.
  struct Place {
    std::size_t section;
    std::uint64_t offset;
  };

  explicit ElfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A missing or truncated file leaves the header zeroed and the section list empty. Lookups
    // then find nothing, so callers have to check for a symbol before they rely on a section's
    // absence.
    if (bytes_.size() < sizeof(Elf64_Ehdr)) return;
    header_ = at<Elf64_Ehdr>(0);
    for (std::size_t i = 0; i < header_.e_shnum; ++i) {
      sections_.push_back(at<Elf64_Shdr>(header_.e_shoff + i * header_.e_shentsize));
    }
  }

  bool hasSection(std::string_view name) const {
    for (const Elf64_Shdr& section : sections_) {
      if (sectionName(section) == name) return true;
    }
    return false;
  }

  // Where the symbol's value lies, or nothing when it has none here.
  std::optional<Place> placeOf(std::string_view symbol) const {
    for (const Elf64_Shdr& table : sections_) {
      if (table.sh_type != SHT_SYMTAB) continue;
      for (std::size_t i = 0; i < table.sh_size / sizeof(Elf64_Sym); ++i) {
        const auto entry = at<Elf64_Sym>(table.sh_offset + i * sizeof(Elf64_Sym));
        // Undefined symbols are mere references. Reserved indexes such as SHN_ABS are larger than
        // the section count and name no section to read from.
        if (entry.st_shndx == SHN_UNDEF || entry.st_shndx >= sections_.size()) continue;
        // A symbol table's sh_link is the index of the string table that holds its names.
        if (stringAt(sections_[table.sh_link], entry.st_name) != symbol) continue;
        const Elf64_Shdr& section = sections_[entry.st_shndx];
        // In an object file st_value is already an offset into the section; in a linked program it
        // is an address. There a symbol at 0x4010 in a section at 0x4000 gives offset 0x10.
        return Place{entry.st_shndx,
                     isObject() ? entry.st_value : entry.st_value - section.sh_addr};
      }
    }
    return std::nullopt;
  }

  template <class T>
  T read(Place place, std::uint64_t offset = 0) const {
    // Adds up file positions, so the place has to be in a section whose bytes are stored in the
    // file.
    return at<T>(sections_[place.section].sh_offset + place.offset + offset);
  }

  // Where the pointer at the place points: by its relocation in an object file, by its dynamic
  // relocation (or its stored value) in a program.
  std::optional<Place> pointee(Place place) const {
    if (isObject()) {
      for (const Elf64_Shdr& relocations : sections_) {
        // For a relocation section, sh_info is the index of the section it patches and sh_link
        // that of its symbol table.
        if (relocations.sh_type != SHT_RELA || relocations.sh_info != place.section) continue;
        for (std::size_t i = 0; i < relocations.sh_size / sizeof(Elf64_Rela); ++i) {
          const auto rela = at<Elf64_Rela>(relocations.sh_offset + i * sizeof(Elf64_Rela));
          // An object file's pointers are filled in by the linker, so the slot itself is of no
          // use. The match is on the slot's offset and on the type for a full 64-bit address.
          if (rela.r_offset != place.offset || ELF64_R_TYPE(rela.r_info) != R_X86_64_64) continue;
          const auto target = at<Elf64_Sym>(sections_[relocations.sh_link].sh_offset +
                                            ELF64_R_SYM(rela.r_info) * sizeof(Elf64_Sym));
          // The addend matters when the relocation names a section's symbol instead of the data's
          // own: value 0 with addend 0x20 means offset 0x20 in that section.
          return Place{target.st_shndx, target.st_value + rela.r_addend};
        }
      }
      return std::nullopt;
    }
    // Relocations in a linked program name their slot by address, so the subtraction made in
    // placeOf is undone here.
    const std::uint64_t address = sections_[place.section].sh_addr + place.offset;
    std::uint64_t target = read<std::uint64_t>(place);
    for (const Elf64_Shdr& relocations : sections_) {
      if (relocations.sh_type != SHT_RELA) continue;
      for (std::size_t i = 0; i < relocations.sh_size / sizeof(Elf64_Rela); ++i) {
        const auto rela = at<Elf64_Rela>(relocations.sh_offset + i * sizeof(Elf64_Rela));
        if (rela.r_offset == address && ELF64_R_TYPE(rela.r_info) == R_X86_64_RELATIVE) {
          // At load time the slot gets the load base plus the addend. Section addresses in the
          // file count from base zero, so the addend alone can be compared with them. Without such
          // a relocation the stored value stands.
          target = rela.r_addend;
        }
      }
    }
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const Elf64_Shdr& section = sections_[i];
      // Sections that aren't loaded usually have address 0 and could match a small target by
      // accident, and NOBITS sections have no bytes in the file to read. The end is exclusive: an
      // address right at it belongs to what follows.
      if ((section.sh_flags & SHF_ALLOC) && section.sh_type != SHT_NOBITS &&
          target >= section.sh_addr && target < section.sh_addr + section.sh_size) {
        return Place{i, target - section.sh_addr};
      }
    }
    return std::nullopt;
  }

 private:
  bool isObject() const { return header_.e_type == ET_REL; }

  template <class T>
  T at(std::uint64_t offset) const {
    T value{};
    // Copied with memcpy because the offset needn't be aligned for T. A read that would pass the
    // end of the file yields a zeroed value.
    if (offset + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  std::string_view stringAt(const Elf64_Shdr& strings, std::uint64_t offset) const {
    const std::uint64_t start = strings.sh_offset + offset;
    if (start >= bytes_.size()) return {};
    // The view runs up to the terminating zero and points into bytes_, so it is valid only as long
    // as this ElfFile is.
    return std::string_view(bytes_.data() + start);
  }

  std::string_view sectionName(const Elf64_Shdr& section) const {
    return stringAt(sections_[header_.e_shstrndx], section.sh_name);
  }

  std::vector<char> bytes_;
  Elf64_Ehdr header_{};
  std::vector<Elf64_Shdr> sections_;
};

TEST(SampleObjectFileTest, HasNoStaticConstructors) {
  const ElfFile object(RECTOBJECT_FILE);
  // Has to come first: hasSection is also false for a file that couldn't be read, and finding the
  // class symbol shows that this one was.
  ASSERT_TRUE(object.placeOf("zelva_objc_class_MyRect"));
  for (const char* section : {".init_array", ".ctors", ".preinit_array", ".init"}) {
    EXPECT_FALSE(object.hasSection(section)) << section;
  }
}

TEST(SampleObjectFileTest, OffsetsAndInstanceSizeReadTheSameInTheObjectAndInSample) {
  // Where the class object keeps its data, and the data its instance size, as this build lays
  // them out.
  const platform::objc_class& cls = zelva_objc_class_MyRect;
  // Byte distances are measured on the class object linked into this test, so the reads below
  // follow a change of the struct's layout without edited constants.
  const auto dataField = static_cast<std::uint64_t>(reinterpret_cast<const char*>(&cls.data) -
                                                    reinterpret_cast<const char*>(&cls));
  const auto sizeField =
      static_cast<std::uint64_t>(reinterpret_cast<const char*>(&cls.data->instanceSize) -
                                 reinterpret_cast<const char*>(cls.data));

  for (const char* path : {RECTOBJECT_FILE, SAMPLE_PROGRAM}) {
    SCOPED_TRACE(path);
    const ElfFile file(path);
    const auto origin = file.placeOf("zelva_objc_ivar_MyRect_origin");
    const auto upperRight = file.placeOf("zelva_objc_ivar_MyRect_upperRight");
    const auto myRect = file.placeOf("zelva_objc_class_MyRect");
    // Fatal, as the optionals are dereferenced below.
    ASSERT_TRUE(origin && upperRight && myRect);
    // The offsets are read from the bytes on disk, before any code has run, so they hold 8 and 24
    // without the runtime having to adjust them at startup.
    EXPECT_EQ(file.read<std::int64_t>(*origin), 8);
    EXPECT_EQ(file.read<std::int64_t>(*upperRight), 24);
    // Two steps: the class symbol's place plus dataField is the slot that holds the data pointer,
    // and pointee follows it to the class data. The instance size is then read sizeField bytes
    // into that.
    const auto data = file.pointee(ElfFile::Place{myRect->section, myRect->offset + dataField});
    ASSERT_TRUE(data);
    EXPECT_EQ(file.read<std::uint32_t>(*data, sizeField), 40u);
  }
}

}  // namespace
