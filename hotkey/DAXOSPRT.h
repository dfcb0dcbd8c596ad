/* DAXOSPRT.DLL: the desktop-wide capture key and the remote control of daxo.exe.
 *
 * Window handles are X window ids. The library's state lives on the root window, so every
 * process that loads the library sees the last registration, whichever process made it. */
#ifndef DAXOSPRT_H
#define DAXOSPRT_H

#include <stdint.h>

#include "KBStatus.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The message DAXOCONTROL posts: wParam = the command code, lParam = 0. */
#define DAXO_WM_REMOTECOMMAND 1028

/* Command codes that start daxo.exe (plainly, with /hide, with /show) instead of being posted. */
#define DAXO_START_PROGRAM (-1)
#define DAXO_START_HIDDEN (-2)
#define DAXO_START_SHOWN (-3)

/* Registers the window, message and virtual key (44 Print, 116..119 F5..F8) and grabs the key.
 * Each release of the key, with or without Shift and Alt, is then posted to the window as the
 * message: wParam is negative while Shift is held; lParam carries the key-up keystroke data
 * (repeat count 1, scan code, bit 29 while Alt is held, bits 30 and 31 set). A window that does
 * not exist is ignored. Registering again replaces window, message and key. */
void KBREGISTER(uint32_t window, uint16_t message, uint16_t virtualKey);
/* Drops the key grab; the registered window keeps receiving DAXOCONTROL's commands. */
void KBUNREGISTER(void);
/* The same two entries under the names daxo.exe binds. */
void KBRegister(uint32_t window, uint16_t message, uint16_t virtualKey);
void KBUnRegister(void);

/* Whether the last registration's key is being watched: one of KB_STATUS_... */
int32_t KBREGISTRATIONSTATUS(void);

/* DAXO_START_...: starts daxo.exe unless it runs already; 0, or -1 when it could not be started.
 * Any other code is posted to the registered window as DAXO_WM_REMOTECOMMAND; 0, or -1 when no
 * live window is registered. */
int32_t DAXOCONTROL(int32_t code);

/* Library exit: drops this process's key grab. Returns 1. */
int16_t WEP(int16_t exitCode);

typedef void (*KBREGISTER_PROC)(uint32_t window, uint16_t message, uint16_t virtualKey);
typedef void (*KBUNREGISTER_PROC)(void);
typedef int32_t (*DAXOCONTROL_PROC)(int32_t code);

#ifdef __cplusplus
}
#endif

#endif
