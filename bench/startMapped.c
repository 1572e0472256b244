/* Plays the user of one start of the program under a running X server and window
 * manager: starts it, types a file name and Enter into the open dialog once that has the
 * focus, and prints when the program's windows mapped, in ms from just before the exec:
 *
 *   main <ms> dialog <ms> enter <ms> login <ms> cpu <ms>
 *
 * cpu is the processor time of all the program's threads up to the login's map.
 * The main window is the program's first top-level window to map, the dialog its second,
 * the login the first to map after Enter. Keys go through the XTest extension (its
 * library is loaded at run time). START_MAPPED_LINGER_MS, when set, is how long it waits
 * at the login before it ends the program. Built and run by startMapped.sh.
 *
 *   startMapped NAME PROGRAM [ARGS...]
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <ctype.h>
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef int (*FakeKeyFn)(Display*, unsigned int, Bool, unsigned long);

static double nowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void tap(Display* d, FakeKeyFn fake, KeySym sym, int shift) {
    const KeyCode shiftKey = XKeysymToKeycode(d, XK_Shift_L);
    const KeyCode key = XKeysymToKeycode(d, sym);
    if (shift) fake(d, shiftKey, True, 0);
    fake(d, key, True, 0);
    fake(d, key, False, 0);
    if (shift) fake(d, shiftKey, False, 0);
}

static long windowPid(Display* d, Window w, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* prop = NULL;
    long pid = 0;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &prop) == Success &&
        prop) {
        if (n == 1) pid = *(long*)prop;
        XFree(prop);
    }
    return pid;
}

/* The processor time of every thread of pid so far, in ms (the scheduler's own count). */
static double processCpuMs(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks) return -1;
    double ns = 0;
    for (struct dirent* t; (t = readdir(tasks));) {
        if (t->d_name[0] == '.') continue;
        char stat[320];
        snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, t->d_name);
        FILE* f = fopen(stat, "r");
        unsigned long long run = 0;
        if (f) {
            if (fscanf(f, "%llu", &run) == 1) ns += (double)run;
            fclose(f);
        }
    }
    closedir(tasks);
    return ns / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "startMapped NAME PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* name = argv[1];
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    FakeKeyFn fake = xtest ? (FakeKeyFn)dlsym(xtest, "XTestFakeKeyEvent") : NULL;
    Display* d = XOpenDisplay(NULL);
    if (!d || !fake) {
        fprintf(stderr, "no X display or no XTest\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    Window mainWindow = 0, dialog = 0;
    double mainAt = -1, dialogAt = -1, enterAt = -1, loginAt = -1, cpu = -1;
    while (loginAt < 0) {
        if (nowMs() - t0 > 30000) {
            fprintf(stderr, "no login window within 30 s\n");
            break;
        }
        if (dialog && enterAt < 0) {
            Window focus;
            int revert;
            XGetInputFocus(d, &focus, &revert);
            if (focus == dialog) {
                for (const char* c = name; *c; ++c)
                    tap(d, fake, *c == '.' ? XK_period : (KeySym)tolower((unsigned char)*c),
                        isupper((unsigned char)*c));
                tap(d, fake, XK_Return, 0);
                XFlush(d);
                enterAt = nowMs() - t0;
            }
        }
        if (!XPending(d)) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            if (poll(&p, 1, dialog && enterAt < 0 ? 1 : 50) == 0) {
                int status;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    fprintf(stderr, "the program ended before its login\n");
                    return 3;
                }
                continue;
            }
        }
        XEvent e;
        XNextEvent(d, &e);
        const double t = nowMs() - t0;
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            const Window w = e.xcreatewindow.window;
            XSelectInput(d, w, StructureNotifyMask);
            XWindowAttributes a;
            // Mapped before it could be watched: noted now.
            if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
                XEvent m = {0};
                m.type = MapNotify;
                m.xmap.window = m.xmap.event = w;
                XPutBackEvent(d, &m);
            }
        } else if (e.type == MapNotify && e.xmap.event == e.xmap.window) {
            const Window w = e.xmap.window;
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, w, &a) || a.override_redirect) continue;
            if (windowPid(d, w, pidAtom) != pid) continue;
            if (!mainWindow) {
                mainWindow = w;
                mainAt = t;
            } else if (!dialog) {
                dialog = w;
                dialogAt = t;
            } else if (enterAt >= 0 && w != mainWindow && w != dialog) {
                loginAt = t;
                cpu = processCpuMs(pid);
            }
        }
    }
    printf("main %.1f dialog %.1f enter %.1f login %.1f cpu %.1f\n", mainAt, dialogAt, enterAt,
           loginAt, cpu);
    fflush(stdout);
    // A run may stay a while at its login, as a user would: long enough for the check of
    // a large file beside the program to end and be recorded.
    const char* linger = getenv("START_MAPPED_LINGER_MS");
    if (linger && loginAt >= 0) usleep((useconds_t)atoi(linger) * 1000);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return loginAt < 0;
}
