#include "ScreenImage.h"

#include "XConnection.h"

#include <xcb/shm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <algorithm>

namespace win {

namespace {

// One shared-memory segment, kept between grabs and grown as needed. It is marked for removal
// as soon as the server has attached it, so the system frees it when both sides are gone.
struct SharedSegment {
    bool tried = false, usable = false;
    xcb_shm_seg_t seg = 0;
    uint8_t* addr = nullptr;
    size_t size = 0;
};
std::mutex segmentLock;
SharedSegment segment;

void DropSegment(xcb_connection_t* conn) {
    if (segment.addr) {
        xcb_shm_detach(conn, segment.seg);
        shmdt(segment.addr);
    }
    segment.addr = nullptr;
    segment.size = 0;
}

bool ServerHasShm(xcb_connection_t* conn) {
    if (!segment.tried) {
        segment.tried = true;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_shm_id);
        if (ext && ext->present) {
            XReply<xcb_shm_query_version_reply_t> version(
                xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr));
            segment.usable = version != nullptr;
        }
    }
    return segment.usable;
}

// A segment of at least size bytes attached on both sides; nullptr when SHM cannot serve.
uint8_t* SegmentOf(xcb_connection_t* conn, size_t size) {
    if (!ServerHasShm(conn)) return nullptr;
    if (segment.addr && segment.size >= size) return segment.addr;
    DropSegment(conn);
    int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    xcb_shm_seg_t seg = xcb_generate_id(conn);
    XReply<xcb_generic_error_t> error(
        xcb_request_check(conn, xcb_shm_attach_checked(conn, seg, static_cast<uint32_t>(id), 0)));
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        // A server on another machine cannot see our memory: plain requests from now on.
        shmdt(addr);
        segment.usable = false;
        return nullptr;
    }
    segment.seg = seg;
    segment.addr = static_cast<uint8_t*>(addr);
    segment.size = size;
    return segment.addr;
}

struct ZFormat {
    int bitsPerPixel = 0;
    size_t bytesPerLine = 0;
};

ZFormat ZPixmapFormat(xcb_connection_t* conn, int depth, int width) {
    const xcb_setup_t* setup = xcb_get_setup(conn);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth != depth) continue;
        size_t pad = it.data->scanline_pad ? it.data->scanline_pad : 32;
        size_t bits = static_cast<size_t>(width) * it.data->bits_per_pixel;
        return {it.data->bits_per_pixel, (bits + pad - 1) / pad * pad / 8};
    }
    return {};
}

void SwapToLittleEndian(uint8_t* row, size_t bytes, int bitsPerPixel) {
    if (bitsPerPixel == 32) {
        for (size_t i = 0; i + 3 < bytes; i += 4) {
            std::swap(row[i], row[i + 3]);
            std::swap(row[i + 1], row[i + 2]);
        }
    } else if (bitsPerPixel == 16) {
        for (size_t i = 0; i + 1 < bytes; i += 2)
            std::swap(row[i], row[i + 1]);
    }
}

bool Deliver(xcb_connection_t* conn, const uint8_t* pixels, size_t available, int depth, int width,
             int height, ScreenImageSink& sink) {
    ZFormat z = ZPixmapFormat(conn, depth, width);
    if (!z.bitsPerPixel || available < z.bytesPerLine * static_cast<size_t>(height)) return false;
    if (!sink.Allocate({width, height, depth, z.bitsPerPixel})) return false;
    size_t rowBytes = (static_cast<size_t>(width) * z.bitsPerPixel + 7) / 8;
    bool swap = xcb_get_setup(conn)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = sink.Row(y);
        std::memcpy(row, pixels + z.bytesPerLine * static_cast<size_t>(y), rowBytes);
        if (swap) SwapToLittleEndian(row, rowBytes, z.bitsPerPixel);
    }
    return true;
}

// nullopt when shared memory cannot serve the request, else the outcome of the grab.
std::optional<bool> GrabThroughShm(xcb_connection_t* conn, xcb_window_t root, int left, int top,
                                   int width, int height, ScreenImageSink& sink) {
    std::lock_guard<std::mutex> guard(segmentLock);
    size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    uint8_t* addr = SegmentOf(conn, size);
    if (!addr) return std::nullopt;
    XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        conn,
        xcb_shm_get_image(conn, root, static_cast<int16_t>(left), static_cast<int16_t>(top),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment.seg, 0),
        nullptr));
    if (!reply) return std::nullopt;
    return Deliver(conn, addr, std::min<size_t>(reply->size, segment.size), reply->depth, width,
                   height, sink);
}

} // namespace

bool GrabScreen(int left, int top, int width, int height, ScreenImageSink& sink) {
    const XDisplay& d = Display();
    if (!d.conn || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
    if (auto done = GrabThroughShm(d.conn, d.root, left, top, width, height, sink)) return *done;
    XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        d.conn,
        xcb_get_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, d.root, static_cast<int16_t>(left),
                      static_cast<int16_t>(top), static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr));
    if (!reply) return false;
    return Deliver(d.conn, xcb_get_image_data(reply.get()),
                   static_cast<size_t>(xcb_get_image_data_length(reply.get())), reply->depth, width,
                   height, sink);
}

} // namespace win
