#pragma once

// ValueText: every value of the course's programs as text, in a plain and a debug form, and the
// print operations that write those texts to standard output (or append them to a text). Every
// program but the two system-library ones prints through it. It holds no text of any program.
//
// Which form is used. A printed item and an interpolated value take the plain form; the items of
// a debug print, and every value nested in a tuple, record, enumeration payload, optional or
// collection, take the debug form. A type's own description() is its text in both forms, unless
// it also has a debugDescription(), which the debug form then uses.
//
// The forms, decided once here for every program:
//
// | piece                            | form                                                     |
// |----------------------------------|----------------------------------------------------------|
// | default separator / terminator   | " " / line feed                                          |
// | integers (every width), booleans | decimal, "-" before a negative value; "true", "false"   |
// | finite reals, plain and debug    | the shortest digits that read back to the same value in  |
// |                                  | the value's own precision (a Float is never widened);    |
// |                                  | fixed notation with at least one digit after the point   |
// |                                  | for 0 and for 1e-4 <= |x| < 2^53 (Double) or 2^24        |
// |                                  | (Float): "125.0", "0.5", "-0.0", "26.041666666666668";   |
// |                                  | otherwise scientific: "1e+16", "1.5e-05"                 |
// | non-finite reals, both forms     | "nan" (either sign), "inf", "-inf"                       |
// | texts, characters, scalars       | plain: as stored. debug: in double quotes, with \\ \"   |
// |                                  | \t \n \r \0 escaped and the other control characters     |
// |                                  | (U+0000-U+001F, U+007F) as \u{1b}; everything else,      |
// |                                  | combining marks included, as stored                      |
// | tuples, both forms               | "(" + places, each "label: " when labelled, then its     |
// |                                  | debug form, joined by ", " + ")"                         |
// | records                          | Name(field: debug, ...); the name module-qualified in    |
// |                                  | the debug form: "Zelvor10.Gear(sound: 1, noise: 8)"      |
// | enumeration cases                | the case name, then a payload as its tuple text; debug:  |
// |                                  | qualified type name + "." first: "Zelvor06.Foo.inout";  |
// |                                  | a value that is no case: the type's name, qualified in   |
// |                                  | the debug form ("Foo", "Zelvor06.Foo")                   |
// | class instances, both forms      | the qualified name of the object's dynamic class         |
// | objects of the platform's object | plain: the text of the object's description; debug: of   |
// | runtime (platform/NSObject.h)    | its debugDescription; a runtime class: its name          |
// | optional and implicitly          | present: "Optional(" + debug form + ")"; absent: "nil"; |
// | unwrapped optional               | both forms alike                                         |
// | lists, list slices, sets         | "[" + the elements' debug forms joined by ", " + "]";   |
// |                                  | empty "[]"                                               |
// | key-value tables                 | "[" + key debug + ": " + value debug, joined by ", "     |
// |                                  | + "]"; empty "[:]"                                       |
// | function values                  | "(Function)"                                             |
// | types the programs don't declare | "Int" (the default 64-bit signed integer), "Int8" ...    |
// |                                  | "Int64", "UInt", "UInt8" ... "UInt64", "Double",         |
// |                                  | "Float", "Bool", "Text", "Character", "UnicodeScalar"    |
// | generic types                    | "Array<Int>", "Dictionary<Text, Int>", "Set<Text>",      |
// |                                  | "Optional<Int>", "Vector<Int>"; type arguments           |
// |                                  | unqualified in the plain form, qualified in the debug    |
// | Any, AnyHashable                 | the form of the value held, in the form asked for;       |
// |                                  | their type names "Any", "AnyHashable": "Array<Any>",     |
// |                                  | "Set<AnyHashable>"                                       |
// | types declared in a block or     | the declared name ("Module.Name" qualified) /            |
// | function / inside another type   | "Outer.Inner" ("Module.Outer.Inner" qualified)           |
// | type values                      | the type's name, qualified in the debug form             |
// | iteration order of tables, sets  | insertion order: a key's first insertion fixes its       |
// |                                  | place, removal drops it, re-insertion appends            |
// | set algebra                      | a copy keeps the order; a union appends the other set's  |
// |                                  | new members in its order; subtracting keeps the rest's   |
// | values of protocol type          | the held value's own form; the type named after its      |
// | (Existential)                    | protocol                                                 |
//
// How a program type takes part: Forms.h (the VALUE_TEXT_ lines, beside the type).
// The pieces: Scalars.h, Tuple.h, Optional.h, Array.h, Dictionary.h (with Set), Enumeration.h,
// Range.h, TypeValue.h; printing and interpolation: Print.h; checked integers: Integers.h;
// deferred arguments: Deferred.h; reference-counted objects: Object.h; lazily computed fields:
// Lazy.h; values of protocol type: Existential.h; values of any type behind one type: Any.h;
// lazy and generated sequences, zip, and lists filtered, mapped or joined: Sequence.h; error
// values and tryOrNil: Errors.h; actions run as a scope ends: ScopeExit.h.

#include "text/Text.h"
#include "valuetext/Any.h"
#include "valuetext/Array.h"
#include "valuetext/Deferred.h"
#include "valuetext/Dictionary.h"
#include "valuetext/Enumeration.h"
#include "valuetext/Errors.h"
#include "valuetext/Existential.h"
#include "valuetext/Forms.h"
#include "valuetext/Integers.h"
#include "valuetext/Lazy.h"
#include "valuetext/Object.h"
#include "valuetext/Optional.h"
#include "valuetext/Print.h"
#include "valuetext/Range.h"
#include "valuetext/Scalars.h"
#include "valuetext/ScopeExit.h"
#include "valuetext/Sequence.h"
#include "valuetext/Tuple.h"
#include "valuetext/TypeValue.h"
