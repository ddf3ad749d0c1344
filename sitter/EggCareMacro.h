#pragma once
// The one text sent to the game: its macro language, 24 commands, 248 characters.
namespace sitter {

inline constexpr char kEggCareMacro[] =
    "inst,enum 2 5 2,doif tick eq 0,doif tcar eq 0,doif pose le 3,doif attr eq 195,doif rtyp ne 2,"
    "setv vely -50,tick 100,endi,endi,endi,endi,endi,doif rtyp eq 2,setv vely -250,loop,"
    "rndv var0 -1 1,untl var0 ne 0,mulv var0 80,setv velx var0,endi,next,endm";

static_assert(sizeof(kEggCareMacro) - 1 == 248, "the egg-care macro is 248 characters");

} // namespace sitter
