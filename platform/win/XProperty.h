// Window properties on any connection.
#pragma once

#include "XConnection.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win {

// The window's property if it is of the type (XCB_ATOM_ANY: of any type), at most `longs`
// 32-bit units of it; nullptr when it is absent or the window does not exist.
XReply<xcb_get_property_reply_t> GetProperty(xcb_connection_t* conn, xcb_window_t window,
                                             xcb_atom_t atom, xcb_atom_t type, uint32_t longs);
// Its values when it has format 32; empty otherwise.
std::vector<uint32_t> GetProperty32(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom,
                                    xcb_atom_t type, uint32_t longs = 4096);
// Its bytes when it has format 8; empty otherwise.
std::string GetPropertyText(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom,
                            xcb_atom_t type, uint32_t longs = 1024);
// Replaces the property with values of format 32.
void SetProperty32(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t atom, xcb_atom_t type,
                   std::span<const uint32_t> values);

} // namespace win
