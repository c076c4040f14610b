// The viewer's grey-level pixel shader as the assembler writes it.
#pragma once

#include <cstdint>
#include <vector>

inline const std::vector<std::uint32_t> kGreyLevelTokens = {
    0xFFFF0200,                                                              // ps_2_0
    0x0200001F, 0x80000000, 0xB00F0000,                                      // dcl t0
    0x0200001F, 0x90000000, 0xA00F0800,                                      // dcl_2d s0
    0x05000051, 0xA00F0001, 0x00000000, 0x3EAA7EFA, 0x3F2A7EFA, 0x3F800000,  // def c1
    0x05000051, 0xA00F0002, 0x3E800000, 0x00000000, 0x00000000, 0x00000000,  // def c2
    0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,                          // texld r0, t0, s0
    0x03000008, 0x800F0000, 0xA0E40000, 0x80E40000,                          // dp3 r0, c0, r0
    0x02000001, 0x800F0001, 0x80E40000,                                      // mov r1, r0
    0x02000001, 0x800F0000, 0xA0000001,                                      // mov r0, c1.xxxx
    0x03000002, 0x800F0001, 0x80E40001, 0xA1000002,                          // sub r1, r1, c2.x
    0x04000058, 0x800F0000, 0x80E40001, 0xA0550001, 0x80E40000,              // cmp
    0x03000002, 0x800F0001, 0x80E40001, 0xA1000002,                          //
    0x04000058, 0x800F0000, 0x80E40001, 0xA0AA0001, 0x80E40000,              //
    0x03000002, 0x800F0001, 0x80E40001, 0xA1000002,                          //
    0x04000058, 0x800F0000, 0x80E40001, 0xA0FF0001, 0x80E40000,              //
    0x02000001, 0x800F0800, 0x80E40000,                                      // mov oC0, r0
    0x0000FFFF,
};
