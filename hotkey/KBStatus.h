/* The state of DAXOSPRT.DLL's capture-key registration, as KBREGISTRATIONSTATUS reports it. */
#ifndef KBSTATUS_H
#define KBSTATUS_H

#include <stdint.h>

#define KB_STATUS_REGISTERED 0     /* the key is grabbed and its releases are reported */
#define KB_STATUS_KEY_TAKEN 1      /* another program holds the key; nothing is reported */
#define KB_STATUS_NO_DISPLAY 2     /* no X display could be reached */
#define KB_STATUS_NOT_REGISTERED 3 /* no registration, or KBUNREGISTER removed the hook */
#define KB_STATUS_UNKNOWN_KEY 4    /* the virtual key is not one the library can watch */

#ifdef __cplusplus
extern "C" {
#endif
typedef int32_t (*KBREGISTRATIONSTATUS_PROC)(void);
#ifdef __cplusplus
}
#endif

#endif
