/*
 * Runs Objective-C style classes and objects in C++: it interns selectors, builds a class's
 * dispatch table on first use, allocates and counts references to instances, and defines the root
 * class NSObject. The slow lookup leads to realize, which takes the registry lock, realizes the
 * superclass first, merges its methods with the class's own and publishes the result through
 * atomic stores. From then on the finished table is read without the lock. Selectors, and the type
 * encodings in the tables, are kept once per text, so equal ones share an address. Misuse that the
 * code detects, such as an unknown selector, a bad layout or one release too many, ends in
 * fatalError.
 */
#include "platform/ObjectRuntime.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace platform {

using text::fatalError;

// The address is the identity: internSelector makes one of these per name, so dispatch can compare
// selectors as pointers instead of comparing text.
struct objc_selector {
  std::string name;
};

namespace {

using internal::DispatchEntry;
using internal::RealizedClass;

// A class defined at run time, with what its data points to.
struct DefinedClass {
  std::vector<objc_method> methods;
  std::vector<objc_ivar> ivars;
  // Sized once and not reallocated: each objc_ivar above points to its own element here.
  std::unique_ptr<std::ptrdiff_t[]> offsets;
  std::vector<objc_property> properties;
  // Set after the vectors are full, since it refers to their elements and further growth would
  // move those.
  objc_class_data data{};
  objc_class_data metaclassData{};
  objc_class metaclass{};
  objc_class cls{};
};

// --- The registry -------------------------------------------------------------------------------

// Everything the runtime makes lives to the end of the run: selectors, encodings, realized
// classes, classes defined at run time and the references kept on purpose. The registry itself is
// never destroyed, so it stays reachable to the end.
struct Registry {
  // Recursive because paths that hold it take it again: realizing a class calls internTypes, which
  // locks for itself. A plain mutex would deadlock there.
  std::recursive_mutex lock;
  // A deque, since appending leaves the existing elements in place. A SEL is the address of an
  // element, and the keys of selectorsByName view the text inside it; short text may sit in the
  // string object itself, so moving an element would break both.
  std::deque<objc_selector> selectors;
  std::unordered_map<std::string_view, SEL> selectorsByName;
  std::deque<std::string> encodings;
  std::unordered_map<std::string_view, const char*> encodingsByText;
  // Filled while a class is realized, so a clash of names shows when the second class is realized.
  // Metaclasses stay out, as they carry the same name as their class.
  std::unordered_map<std::string_view, Class> classesByName;
  std::deque<std::string> strings;  // the names and texts of classes defined at run time
  std::vector<id> keptObjects;
  // Held by pointer, so that growth of the vector doesn't move a DefinedClass: the address of its
  // cls is handed out as a Class.
  std::vector<std::unique_ptr<DefinedClass>> definedClasses;
};

Registry& registry() {
  // Made on the first call, which the language lets just one thread carry out, so code that runs
  // before main can already register selectors and classes.
  static Registry* const instance = new Registry();
  return *instance;
}

SEL internSelector(Registry& r, std::string_view name) {
  if (const auto found = r.selectorsByName.find(name); found != r.selectorsByName.end()) {
    return found->second;
  }
  const objc_selector& selector = r.selectors.emplace_back(objc_selector{std::string(name)});
  // The key has to view the kept copy of the name, not the argument, whose text may be gone after
  // the call.
  r.selectorsByName.emplace(selector.name, &selector);
  return &selector;
}

// Copies the text for the rest of the run. Unlike selectors and encodings, equal texts are not
// merged, so these pointers can't stand in for a comparison of text.
const char* keepString(Registry& r, std::string_view text) {
  return r.strings.emplace_back(text).c_str();
}

[[noreturn]] void classFault(std::string_view className, std::string_view what) {
  fatalError(std::string("class ") + std::string(className) + ": " + std::string(what));
}

// A size or alignment of a class description as its 32-bit field of the class data holds it;
// traps when it doesn't fit, instead of cutting it.
std::uint32_t fieldValue(std::string_view className, std::size_t value, const std::string& what) {
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    classFault(className, what + " is too large: " + std::to_string(value));
  }
  return static_cast<std::uint32_t>(value);
}

// The isa of a class object is a metaclass, that of an instance a plain class, so the flag on the
// isa tells them apart. The object must not be null.
bool isClassObject(id object) { return object->isa->data->flags & objc_class_data::metaclass; }

// "-[Creature speakTo:]", "+[MyRect alloc]".
std::string methodName(id receiver, SEL selector) {
  return std::string(isClassObject(receiver) ? "+[" : "-[") + receiver->isa->data->name + " " +
         sel_getName(selector) + "]";
}

// There is nothing to look up, and nothing to name the method by.
[[noreturn]] void messageWithNoSelector(id receiver) {
  fatalError(std::string("message with no selector sent to ") +
             (isClassObject(receiver) ? "class " : "instance of ") + receiver->isa->data->name);
}

// --- Realizing a class
// ----------------------------------------------------------------------------

// The dispatch table of the methods: where room allows, each sits in the slot that its selector
// hashes to, so a send takes one probe. The table starts at twice the number of methods and
// doubles while two of them share a slot, up to 32 times that number; beyond that, neighbours
// that collide go to the next free slot. There is always a free one, which ends every probe.
struct Table {
  const DispatchEntry* entries;
  std::size_t mask;
  unsigned shift;
};

// The size must be a power of two. For 8 slots the shift is 64 - 3 = 61, for 32 slots 59: a 64-bit
// value shifted right by that much has as many possible results as there are slots.
unsigned shiftFor(std::size_t size) { return static_cast<unsigned>(64 - std::countr_zero(size)); }

bool sharesASlot(const std::vector<DispatchEntry>& methods, std::size_t size) {
  std::vector<bool> taken(size);
  for (const DispatchEntry& method : methods) {
    const std::size_t slot = internal::slotFor(method.selector, shiftFor(size));
    if (taken[slot]) return true;
    taken[slot] = true;
  }
  return false;
}

Table makeTable(const std::vector<DispatchEntry>& methods) {
  // NSObject's 9 methods start at bit_ceil(18) = 32 slots and may grow to bit_ceil(288) = 512. A
  // class without methods still gets 8 free slots, so a lookup in it has a table to probe and ends
  // at once.
  std::size_t size = std::max<std::size_t>(8, std::bit_ceil(methods.size() * 2));
  const std::size_t largest = std::max<std::size_t>(64, std::bit_ceil(methods.size() * 32));
  while (size < largest && sharesASlot(methods, size)) size *= 2;
  // The parentheses value-initialize the entries. A null selector marks a free slot, which both
  // the probe below and the copying of inherited entries rely on. The realized class keeps the
  // array to the end of the run.
  auto* entries = new DispatchEntry[size]();
  const std::size_t mask = size - 1;
  const unsigned shift = shiftFor(size);
  for (const DispatchEntry& method : methods) {
    // The mask wraps the probe around: after slot 7 of 8 comes (7 + 1) & 7 = 0.
    std::size_t slot = internal::slotFor(method.selector, shift);
    while (entries[slot].selector != nullptr) slot = (slot + 1) & mask;
    entries[slot] = method;
  }
  return Table{entries, mask, shift};
}

// Traps on a layout that would put a class's variables over those of its superclass or past the
// end of the allocated block. A gap between the superclass's end and instanceStart is allowed.
void checkLayout(const objc_class_data& data, const RealizedClass* superclass) {
  const std::size_t superclassSize = superclass ? superclass->instanceSize : 0;
  if (data.instanceStart < superclassSize) {
    classFault(data.name, "its instance variables begin inside its superclass's instance");
  }
  if (data.instanceSize < data.instanceStart)
    classFault(data.name, "its instance ends before it begins");
  for (const objc_ivar& ivar : data.ivars) {
    const std::ptrdiff_t offset = *ivar.offset;
    // The order of the tests matters: a negative offset is caught before the casts to unsigned,
    // and a zero alignment before the remainder. With instanceStart 8 and instanceSize 24, an
    // 8-byte variable at offset 16 just fits (16 + 8 = 24), while at 20 it would end at 28 and
    // trap.
    if (offset < static_cast<std::ptrdiff_t>(data.instanceStart) ||
        static_cast<std::size_t>(offset) + ivar.size > data.instanceSize || ivar.alignment == 0 ||
        static_cast<std::size_t>(offset) % ivar.alignment != 0) {
      classFault(data.name, std::string("its instance variable ") + ivar.name +
                                " lies outside its own part of the instance");
    }
  }
  // (Each lies inside the instance, whose size fits 32 bits: the sums can't overflow.)
  for (std::size_t i = 0; i < data.ivars.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const objc_ivar& a = data.ivars[j];
      const objc_ivar& b = data.ivars[i];
      // Compares half-open ranges, so neighbours may touch: 4 bytes at offset 8 and 4 at 12 pass,
      // because 12 < 8 + 4 is false. With 8 bytes at offset 8, 12 < 16 holds too and the pair is
      // reported.
      if (*a.offset < *b.offset + b.size && *b.offset < *a.offset + a.size) {
        classFault(data.name,
                   std::string("its instance variables ") + a.name + " and " + b.name + " overlap");
      }
    }
  }
}

// The caller holds the registry lock. The check is made again here because another thread may have
// realized the class while this one waited for the lock, and because the recursion reaches
// superclasses that are already done.
const RealizedClass& realizeOneLocked(Registry& r, Class cls) {
  if (const RealizedClass* realized = cls->realized.load(std::memory_order_acquire)) {
    return *realized;
  }
  const objc_class_data& data = *cls->data;
  const bool isMetaclass = data.flags & objc_class_data::metaclass;
  const bool isRoot = data.flags & objc_class_data::rootClass;
  // A root class may lack a superclass, but a root metaclass may not: its chain has to go on to
  // the root class.
  if (cls->superclass == nullptr && !(isRoot && !isMetaclass)) {
    classFault(data.name, "it has no superclass");
  }
  const RealizedClass* superclass =
      cls->superclass ? &realizeOneLocked(r, cls->superclass) : nullptr;
  if (!isMetaclass) checkLayout(data, superclass);

  // Done before the release stores below, so a thread that sees the class as realized also sees
  // these selectors filled in.
  for (objc_selector_reference& reference : data.selectorReferences) {
    reference.selector = internSelector(r, reference.name);
  }

  // Every method that the instances answer: the inherited ones, then the class's own, each of
  // which replaces the one it overrides.
  std::vector<DispatchEntry> answered;
  // The table has mask + 1 slots, hence the <=. Copying the inherited entries lets a lookup probe
  // one table instead of walking up the superclass chain; it also means the superclass's table
  // must be complete by now.
  if (superclass) {
    for (std::size_t i = 0; i <= superclass->mask; ++i) {
      if (superclass->table[i].selector) answered.push_back(superclass->table[i]);
    }
  }
  // Kept apart from the answered methods, since finding a selector there is a legal override,
  // while finding it among the class's own is a duplicate.
  std::vector<SEL> own;
  for (const objc_method& method : data.methods) {
    const SEL selector = internSelector(r, method.name);
    if (std::find(own.begin(), own.end(), selector) != own.end()) {
      classFault(data.name, std::string("it has two methods ") + method.name);
    }
    own.push_back(selector);
    // internTypes gives equal encodings one address, so a later type check can often stop at
    // comparing pointers.
    const DispatchEntry entry{selector, method.implementation, internal::internTypes(method.types),
                              &method};
    const auto overridden = std::find_if(
        answered.begin(), answered.end(),
        [&](const DispatchEntry& inherited) { return inherited.selector == selector; });
    if (overridden != answered.end()) {
      *overridden = entry;
    } else {
      answered.push_back(entry);
    }
  }
  const Table table = makeTable(answered);

  auto* realized = new RealizedClass{};
  realized->mask = table.mask;
  realized->shift = table.shift;
  realized->table = table.entries;
  realized->instanceSize = data.instanceSize;
  realized->isMetaclass = isMetaclass;
  // The two hooks are taken as a pair: a class that sets either one uses both of its own, and a
  // null partner stays null rather than being mixed with the superclass's hook.
  if (data.constructNative || data.destroyNative) {
    realized->constructNative = data.constructNative;
    realized->destroyNative = data.destroyNative;
  } else if (superclass) {
    realized->constructNative = superclass->constructNative;
    realized->destroyNative = superclass->destroyNative;
  }

  // emplace leaves an existing entry alone and reports false, and the trap comes before the class
  // is published. The key views data.name, so that text has to live as long as the registry.
  if (!isMetaclass && !r.classesByName.emplace(data.name, cls).second) {
    classFault(data.name, "a class of that name is already registered");
  }
  // Everything the realized class holds is written before this release store. The shift is a plain
  // field, so it has to be set before the table is stored: a thread that loads the table with
  // acquire then sees the shift that belongs to it. In the other order, a send could look in the
  // wrong slot.
  cls->realized.store(realized, std::memory_order_release);
  cls->dispatchShift = realized->shift;
  cls->dispatchTable.store(realized->table, std::memory_order_release);
  return *realized;
}

// The class, then its metaclass (whose chain leads to the root metaclass, then the root class).
const RealizedClass& realizeLocked(Registry& r, Class cls) {
  const RealizedClass& realized = realizeOneLocked(r, cls);
  // The class's metaclass holds the table for messages sent to the class object itself. When the
  // argument is a metaclass, the call above has already covered its chain.
  if (!realized.isMetaclass) realizeOneLocked(r, cls->isa);
  return realized;
}

const RealizedClass& realize(Class cls) {
  if (cls == nullptr) fatalError("no class");
  // The path without a lock, for a class already realized: the acquire load pairs with the release
  // store in realizeOneLocked, so the fields behind the pointer are complete.
  if (const RealizedClass* realized = cls->realized.load(std::memory_order_acquire)) {
    return *realized;
  }
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  return realizeLocked(r, cls);
}

// --- Instances
// ------------------------------------------------------------------------------------

// The reference count, kept just before the instance.
struct alignas(16) ObjectHeader {
  // The alignment pads the 8-byte count to 16 bytes, so the instance that follows the header is
  // itself aligned to 16.
  std::atomic<std::uint64_t> references;
};

// The count while dealloc runs: what dealloc's code retains it releases again, and the object
// goes whatever the count says.
constexpr std::uint64_t kDeallocating = std::uint64_t{1} << 62;

// Valid for instances from objc_allocWithZone. Class objects have no header before them, which is
// why retain and release test isClassObject first.
ObjectHeader* headerOf(id object) { return reinterpret_cast<ObjectHeader*>(object) - 1; }

// Registered once and then remembered, so that later releases don't take the registry lock for it.
SEL deallocSelector() {
  static const SEL selector = sel_registerName("dealloc");
  return selector;
}

SEL descriptionSelector() {
  static const SEL selector = sel_registerName("description");
  return selector;
}

// --- NSObject
// -------------------------------------------------------------------------------------

// -init: the receiver, as it is.
id NSObject_init(id self, SEL) { return self; }

// -dealloc: destroys the native fields and frees the instance.
void NSObject_dealloc(id self, SEL) {
  // The class is fetched first, because destroyNative may end the life of the instance's fields
  // and the free takes the isa with it. Nothing may touch self afterwards, so an overriding
  // dealloc has to make its super call last.
  const RealizedClass& cls = realize(self->isa);
  if (cls.destroyNative) cls.destroyNative(self);
  ObjectHeader* header = headerOf(self);
  header->~ObjectHeader();
  std::free(header);
}

// -isEqual:, -hash: one object is equal only to itself, and hashes as its address.
BOOL NSObject_isEqual(id self, SEL, id object) { return self == object; }
std::size_t NSObject_hash(id self, SEL) { return std::hash<const void*>{}(self); }

// -debugDescription: what the object's class gives as its description.
id NSObject_debugDescription(id self, SEL) { return objc_msgSend<id>(self, descriptionSelector()); }

// For a class object the isa is its metaclass, so a class sent this message answers for its class
// methods.
BOOL NSObject_respondsToSelector(id self, SEL, SEL selector) {
  return class_respondsToSelector(self->isa, selector);
}

// Calls a method that takes no argument, or (withObject) one object, and returns an object or
// nothing; a method without arguments called with an object goes without it. Any other shape of
// method can't be called this way.
id perform(id self, SEL selector, id object, bool withObject) {
  const DispatchEntry& method = internal::lookUpMethod(self, self->isa, selector);
  // Each shape has its own branch because the implementation must be called through its real
  // function type; a call through another one is undefined.
  if (method.types == internal::callTypes<id>()) {
    return reinterpret_cast<id (*)(id, SEL)>(method.implementation)(self, selector);
  }
  if (method.types == internal::callTypes<void>()) {
    reinterpret_cast<void (*)(id, SEL)>(method.implementation)(self, selector);
    return nullptr;
  }
  // Without an object, a method that takes one matches no branch and ends in the fatal error,
  // instead of running with an argument that was not passed.
  if (withObject && method.types == internal::callTypes<id, id>()) {
    return reinterpret_cast<id (*)(id, SEL, id)>(method.implementation)(self, selector, object);
  }
  if (withObject && method.types == internal::callTypes<void, id>()) {
    reinterpret_cast<void (*)(id, SEL, id)>(method.implementation)(self, selector, object);
    return nullptr;
  }
  fatalError(methodName(self, selector) + ": performSelector" +
             (withObject ? ":withObject:" : ":") + " can't call a method of type " + method.types);
}

id NSObject_performSelector(id self, SEL, SEL selector) {
  return perform(self, selector, nullptr, false);
}

id NSObject_performSelectorWithObject(id self, SEL, SEL selector, id object) {
  return perform(self, selector, object, true);
}

// An encoding gives the result type, the bytes of all arguments, then each argument with its
// offset. "@32@0:8:16@24" is an object result and 32 bytes: self at 0, the method's own selector
// at 8, the selector to perform at 16 and the object at 24.
constexpr char kInitTypes[] = "@16@0:8";
constexpr char kDeallocTypes[] = "v16@0:8";
constexpr char kIsEqualTypes[] = "c24@0:8@16";
constexpr char kHashTypes[] = "Q16@0:8";
constexpr char kDescriptionTypes[] = "@16@0:8";
constexpr char kRespondsToSelectorTypes[] = "c24@0:8:16";
constexpr char kPerformSelectorTypes[] = "@24@0:8:16";
constexpr char kPerformSelectorWithObjectTypes[] = "@32@0:8:16@24";
// These tie each text to the C++ signature: changing a function's parameters without its encoding
// stops the build, where otherwise senders would be checked against the wrong type.
static_assert(methodTypeEncoding<decltype(NSObject_init)>() == kInitTypes);
static_assert(methodTypeEncoding<decltype(NSObject_dealloc)>() == kDeallocTypes);
static_assert(methodTypeEncoding<decltype(NSObject_isEqual)>() == kIsEqualTypes);
static_assert(methodTypeEncoding<decltype(NSObject_hash)>() == kHashTypes);
static_assert(methodTypeEncoding<decltype(internal::NSObject_description)>() == kDescriptionTypes);
static_assert(methodTypeEncoding<decltype(NSObject_debugDescription)>() == kDescriptionTypes);
static_assert(methodTypeEncoding<decltype(NSObject_respondsToSelector)>() ==
              kRespondsToSelectorTypes);
static_assert(methodTypeEncoding<decltype(NSObject_performSelector)>() == kPerformSelectorTypes);
static_assert(methodTypeEncoding<decltype(NSObject_performSelectorWithObject)>() ==
              kPerformSelectorWithObjectTypes);

const objc_method nsObjectMethods[] = {
    {"init", kInitTypes, reinterpret_cast<IMP>(&NSObject_init)},
    {"dealloc", kDeallocTypes, reinterpret_cast<IMP>(&NSObject_dealloc)},
    {"isEqual:", kIsEqualTypes, reinterpret_cast<IMP>(&NSObject_isEqual)},
    {"hash", kHashTypes, reinterpret_cast<IMP>(&NSObject_hash)},
    {"description", kDescriptionTypes, reinterpret_cast<IMP>(&internal::NSObject_description)},
    {"debugDescription", kDescriptionTypes, reinterpret_cast<IMP>(&NSObject_debugDescription)},
    {"respondsToSelector:", kRespondsToSelectorTypes,
     reinterpret_cast<IMP>(&NSObject_respondsToSelector)},
    {"performSelector:", kPerformSelectorTypes, reinterpret_cast<IMP>(&NSObject_performSelector)},
    {"performSelector:withObject:", kPerformSelectorWithObjectTypes,
     reinterpret_cast<IMP>(&NSObject_performSelectorWithObject)},
};

std::ptrdiff_t nsObjectIsaOffset = 0;
// The numbers are the alignment and then the size. At offset 0 the variable covers the first 8
// bytes, which checkLayout accepts because this class has no superclass and instanceStart is 0.
constinit const objc_ivar nsObjectIvars[] = {{&nsObjectIsaOffset, "isa", "#", 8, 8}};

// The rootClass flag is what lets realizeOneLocked accept this class without a superclass.
constinit const objc_class_data nsObjectData = {objc_class_data::rootClass,
                                                0,
                                                sizeof(objc_object),
                                                "NSObject",
                                                nsObjectMethods,
                                                nsObjectIvars,
                                                {},
                                                {},
                                                nullptr,
                                                nullptr};
// The metaclass flag makes realizeOneLocked skip the layout check and the registration of the
// name, so using "NSObject" a second time is no clash.
constinit const objc_class_data nsObjectMetaclassData = {
    objc_class_data::rootClass | objc_class_data::metaclass,
    sizeof(objc_class),
    sizeof(objc_class),
    "NSObject",
    {},
    {},
    {},
    {},
    nullptr,
    nullptr};

// --- Atomic copies
// --------------------------------------------------------------------------------

std::mutex& lockFor(const void* address) {
  // A fixed pool shared by all addresses. For 0x1000 the shifts give 0x100 and 4, together 260,
  // and 260 % 64 picks lock 4. Addresses in the same 16-byte block share a lock and unrelated ones
  // may, so a caller that needs two must expect to get the same one twice.
  static std::mutex locks[64];
  const auto bits = reinterpret_cast<std::uintptr_t>(address);
  return locks[((bits >> 4) ^ (bits >> 10)) % std::size(locks)];
}

}  // namespace

// --- Entries
// --------------------------------------------------------------------------------------

SEL sel_registerName(std::string_view name) {
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  return internSelector(r, name);
}

// The selector must not be null. The text stays valid to the end of the run.
const char* sel_getName(SEL selector) { return selector->name.c_str(); }

// Ignores the zone. The caller owns the one reference that the new object starts with.
id objc_allocWithZone(Class cls, void*) {
  const RealizedClass& realized = realize(cls);
  if (realized.isMetaclass) fatalError("an instance of a metaclass");
  // calloc zeroes the block, so without a native constructor the instance variables start as zero
  // or null.
  void* block = std::calloc(1, sizeof(ObjectHeader) + realized.instanceSize);
  if (block == nullptr) fatalError("out of memory");
  auto* header = new (block) ObjectHeader{1};
  void* memory = header + 1;
  const id object =
      realized.constructNative ? realized.constructNative(memory) : static_cast<id>(memory);
  // The object has to start right behind its header, since headerOf finds the count by stepping
  // back from the object's address.
  if (static_cast<void*>(object) != memory) {
    classFault(cls->data->name, "its C++ type doesn't begin with its class pointer");
  }
  // Set after the native constructor, which may have written over these bytes.
  object->isa = cls;
  return object;
}

id objc_retain(id object) {
  if (object != nullptr && !isClassObject(object)) {
    // Relaxed order is enough here: the caller must already hold a reference, so the count can't
    // reach zero meanwhile, and nothing else is published through it.
    headerOf(object)->references.fetch_add(1, std::memory_order_relaxed);
  }
  return object;
}

void objc_release(id object) {
  if (object == nullptr || isClassObject(object)) return;
  std::atomic<std::uint64_t>& references = headerOf(object)->references;
  // Releasing makes this thread's writes to the object visible to whichever thread drops the last
  // reference; acquiring lets that thread see them before dealloc runs.
  const std::uint64_t before = references.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 1) {
    // The count has just become 0. Raised to 2^62, a retain and release inside dealloc go to 2^62
    // + 1 and back, without passing 1 and starting a second dealloc.
    references.store(kDeallocating, std::memory_order_relaxed);
    objc_msgSend<void>(object, deallocSelector());
  } else if (before == 0 || before == kDeallocating) {
    // No reference was left while the object is still there: the last release is on its way to
    // dealloc, or dealloc runs and has given back what it retained. (Once freed, the object has no
    // count to read: a release then is undefined.)
    fatalError(std::string("an object of class ") + object_getClassName(object) +
               " released more often than it was retained");
  }
}

// Adds no reference of its own: the caller's is the one that keeps the object, and must not be
// released afterwards. The list just keeps the pointer reachable.
void objc_keepToEndOfRun(id object) {
  if (object == nullptr) return;
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  r.keptObjects.push_back(object);
}

Class object_getClass(id object) { return object ? object->isa : nullptr; }

const char* object_getClassName(id object) { return object ? class_getName(object->isa) : "nil"; }

bool object_isKindOfClass(id object, Class cls) {
  if (object == nullptr) return false;
  // Follows the declared superclass links, so no class needs to be realized. For a class object
  // the walk runs over metaclasses and ends at the root class, so the class NSObject counts as a
  // kind of NSObject.
  for (Class current = object->isa; current != nullptr; current = current->superclass) {
    if (current == cls) return true;
  }
  return false;
}

const char* class_getName(Class cls) { return cls ? cls->data->name : "nil"; }
Class class_getSuperclass(Class cls) { return cls ? cls->superclass : nullptr; }
bool class_isMetaClass(Class cls) { return cls && (cls->data->flags & objc_class_data::metaclass); }
std::size_t class_getInstanceSize(Class cls) { return realize(cls).instanceSize; }

// Finds inherited methods too, since the table holds them. Passing a metaclass looks up class
// methods.
Method class_getInstanceMethod(Class cls, SEL selector) {
  const RealizedClass& realized = realize(cls);
  const DispatchEntry* entry = internal::findInTable(realized.table, realized.shift, selector);
  return entry ? entry->method : nullptr;
}

bool class_respondsToSelector(Class cls, SEL selector) {
  return class_getInstanceMethod(cls, selector) != nullptr;
}

// Lists just the class's own methods, in their declared order, without inherited ones. The vector
// belongs to the caller, but the entries point into the class's data. realize is called for its
// checks: a null or faulty class traps here.
std::vector<Method> class_copyMethodList(Class cls) {
  realize(cls);
  std::vector<Method> methods;
  for (const objc_method& method : cls->data->methods) methods.push_back(&method);
  return methods;
}

Ivar class_getInstanceVariable(Class cls, std::string_view name) {
  // Searches from the class upward, so a variable of a subclass hides one of the same name further
  // up. A null class finds nothing.
  for (Class current = cls; current != nullptr; current = current->superclass) {
    for (const objc_ivar& ivar : current->data->ivars) {
      if (ivar.name == name) return &ivar;
    }
  }
  return nullptr;
}

objc_property_t class_getProperty(Class cls, std::string_view name) {
  for (Class current = cls; current != nullptr; current = current->superclass) {
    for (const objc_property& property : current->data->properties) {
      if (property.name == name) return &property;
    }
  }
  return nullptr;
}

// A method stores its name as text, so its selector is found by interning that name, which takes
// the registry lock.
SEL method_getName(Method method) { return sel_registerName(method->name); }
const char* method_getTypeEncoding(Method method) { return method->types; }
const char* ivar_getName(Ivar ivar) { return ivar->name; }
std::ptrdiff_t ivar_getOffset(Ivar ivar) { return *ivar->offset; }
const char* ivar_getTypeEncoding(Ivar ivar) { return ivar->types; }
const char* property_getAttributes(objc_property_t property) { return property->attributes; }

// The description's texts and lists are copied, so it may be discarded after the call. The lock is
// held throughout, from realizing the superclass to registering the new name.
Class objc_registerClass(const ClassDescription& description) {
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  if (description.superclass == nullptr) classFault(description.name, "it has no superclass");
  // The superclass has to be realized first, because its instance size decides where the new
  // class's own part begins.
  const RealizedClass& superclass = realizeLocked(r, description.superclass);
  if (description.instanceSize < superclass.instanceSize) {
    classFault(description.name, "its instance is smaller than its superclass's");
  }
  const std::uint32_t instanceSize =
      fieldValue(description.name, description.instanceSize, "its instance size");

  DefinedClass* defined = r.definedClasses.emplace_back(std::make_unique<DefinedClass>()).get();
  defined->offsets = std::make_unique<std::ptrdiff_t[]>(description.ivars.size());
  for (std::size_t i = 0; i < description.ivars.size(); ++i) {
    const ClassDescription::Ivar& ivar = description.ivars[i];
    // A variable's offset is read through a pointer, so it goes into its final place before the
    // objc_ivar that points to it is made.
    defined->offsets[i] = ivar.offset;
    defined->ivars.push_back(objc_ivar{
        &defined->offsets[i], keepString(r, ivar.name), keepString(r, ivar.types),
        fieldValue(description.name, ivar.alignment,
                   "the alignment of its instance variable " + ivar.name),
        fieldValue(description.name, ivar.size, "the size of its instance variable " + ivar.name)});
  }
  for (const ClassDescription::Method& method : description.methods) {
    defined->methods.push_back(objc_method{keepString(r, method.selector),
                                           keepString(r, method.types), method.implementation});
  }
  for (const ClassDescription::Property& property : description.properties) {
    defined->properties.push_back(
        objc_property{keepString(r, property.name), keepString(r, property.attributes)});
  }

  const char* name = keepString(r, description.name);
  // No flags: neither a root class nor a metaclass. instanceStart is the superclass's size, which
  // was itself copied from class data, so the cast to 32 bits loses nothing.
  defined->data = objc_class_data{0,
                                  static_cast<std::uint32_t>(superclass.instanceSize),
                                  instanceSize,
                                  name,
                                  defined->methods,
                                  defined->ivars,
                                  defined->properties,
                                  {},
                                  description.constructNative,
                                  description.destroyNative};
  // The new class has no class methods of its own; it answers those it inherits through the
  // metaclass's superclass.
  defined->metaclassData = objc_class_data{objc_class_data::metaclass,
                                           sizeof(objc_class),
                                           sizeof(objc_class),
                                           name,
                                           {},
                                           {},
                                           {},
                                           {},
                                           nullptr,
                                           nullptr};
  // Every metaclass's class is the root metaclass.
  defined->metaclass.isa = description.superclass->isa->isa;
  // The metaclasses form a chain beside that of the classes, which is how class methods are
  // inherited.
  defined->metaclass.superclass = description.superclass->isa;
  defined->metaclass.data = &defined->metaclassData;
  defined->cls.isa = &defined->metaclass;
  defined->cls.superclass = description.superclass;
  defined->cls.data = &defined->data;
  // Realizing at once makes a bad layout, a duplicate method or a name already taken trap here,
  // and not at the first message.
  realizeLocked(r, &defined->cls);
  return &defined->cls;
}

namespace internal {

const char* internTypes(std::string_view types) {
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  if (const auto found = r.encodingsByText.find(types); found != r.encodingsByText.end()) {
    return found->second;
  }
  // The map's key and the returned pointer both refer to this kept copy, so equal texts yield the
  // same address on later calls.
  const std::string& kept = r.encodings.emplace_back(types);
  r.encodingsByText.emplace(kept, kept.c_str());
  return kept.c_str();
}

// The class to search is passed apart from the receiver: a super send starts above the receiver's
// class, while the error text still names the receiver.
const DispatchEntry& lookUpMethodSlowly(id receiver, Class cls, SEL selector) {
  // Tested first, because both the table search and the error text below need a selector.
  if (selector == nullptr) messageWithNoSelector(receiver);
  const RealizedClass& realized = realize(cls);
  if (const DispatchEntry* entry = findInTable(realized.table, realized.shift, selector)) {
    return *entry;
  }
  fatalError(methodName(receiver, selector) + ": unrecognized selector sent to " +
             (isClassObject(receiver) ? "class" : "instance"));
}

void messageToNoObject(SEL selector) {
  fatalError(std::string("message ") + (selector ? sel_getName(selector) : "with no selector") +
             " sent to no object");
}

void typeMismatch(id receiver, SEL selector, const char* methodTypes, std::string_view callTypes) {
  fatalError(methodName(receiver, selector) + ": sent as " + std::string(callTypes) +
             ", but the method's type is " + methodTypes);
}

}  // namespace internal

}  // namespace platform

using namespace platform;
using text::fatalError;

extern "C" {

// The root metaclass is its own class, which closes the isa chain, and its superclass is NSObject
// itself. A class object therefore also answers NSObject's instance methods, such as
// respondsToSelector:.
constinit objc_class zelva_objc_metaclass_NSObject = {
    {&zelva_objc_metaclass_NSObject}, &zelva_objc_class_NSObject, &nsObjectMetaclassData};
constinit objc_class zelva_objc_class_NSObject = {
    {&zelva_objc_metaclass_NSObject}, nullptr, &nsObjectData};
}

// (Defined under its C++ name; the symbol is the scheme's.)
void platform::objc_copyStruct(void* destination, const void* source, std::ptrdiff_t size,
                               BOOL atomic, BOOL) {
  if (size < 0) fatalError("objc_copyStruct of a negative size");
  const auto bytes = static_cast<std::size_t>(size);
  // memmove in both branches, so source and destination may overlap.
  if (!atomic) {
    std::memmove(destination, source, bytes);
    return;
  }
  std::mutex* first = &lockFor(source);
  std::mutex* second = &lockFor(destination);
  // Both locks are taken in address order. Otherwise one thread copying A to B and another copying
  // B to A could each hold one lock and wait for the other. std::less orders pointers even where
  // the built-in comparison leaves the result unspecified.
  if (std::less<>()(second, first)) std::swap(first, second);
  const std::lock_guard firstGuard(*first);
  std::unique_lock<std::mutex> secondGuard;
  // Both addresses may map to the same mutex, and locking a std::mutex twice on one thread is
  // undefined.
  if (second != first) secondGuard = std::unique_lock(*second);
  std::memmove(destination, source, bytes);
}

IMP platform::objc_msgLookupSuper2(const objc_super* super, SEL selector, const char* callTypes) {
  if (super == nullptr || super->receiver == nullptr) internal::messageToNoObject(selector);
  const id receiver = super->receiver;
  if (selector == nullptr) messageWithNoSelector(receiver);
  // For a class method the receiver is a class object and currentClass has to be a metaclass,
  // since this walk starts at the receiver's isa.
  if (!object_isKindOfClass(receiver, super->currentClass)) {
    fatalError(methodName(receiver, selector) + ": a super send from " +
               class_getName(super->currentClass) + " to an object of another class");
  }
  // The search starts above the class whose method is making the call, not above the receiver's
  // own class. If C derives from B and B from A, a super send in B's method on an instance of C
  // must start at A; starting above C would find B's method again and recurse without end.
  const Class start = super->currentClass->superclass;
  if (start == nullptr) {
    fatalError(methodName(receiver, selector) + ": a super send from the root class");
  }
  const internal::DispatchEntry& method = internal::lookUpMethod(receiver, start, selector);
  // Equal pointers settle the common case; strcmp accepts an encoding with the same text at
  // another address. callTypes must not be null.
  if (method.types != callTypes && std::strcmp(method.types, callTypes) != 0) {
    internal::typeMismatch(receiver, selector, method.types, callTypes);
  }
  return method.implementation;
}
