#!/usr/bin/env bash
# Runs one command in a throw-away qemu guest, for 32-bit programs on machines
# whose kernel runs none (the guest's kernel does):
#   guest.sh SHARED COMMAND [ARGUMENTS...]
# The guest sees this machine's files read-only, with whatever it writes kept
# in its memory, its own empty /tmp, and the folder SHARED writable at the same
# path. The command runs in the current folder with this environment; its
# output and exit status come back as if it had run here. A guest that does not
# boot, or does not finish within 20 minutes, is stopped and says why.
set -euo pipefail

kernel=/var/cache/clipfx/guest
limit=1200
shared=$(realpath "$1")
shift

if [[ ! -f $kernel/vmlinuz ]]; then
    echo "guest.sh: no guest kernel in $kernel (scripts/setup.sh fetches it)" >&2
    exit 1
fi

job=$(mktemp -d "$shared/guest.XXXXXX")
trap 'rm -rf "$job"' EXIT

# The command, with this environment and in this folder.
{
    export -p
    printf 'cd %q &&' "$PWD"
    printf ' %q' "$@"
    printf '\n'
} >"$job/command"

# The initramfs: busybox, the guest's init, the modules it inserts and where
# the job is.
initramfs=$job/initramfs
mkdir -p "$initramfs/bin" "$initramfs/modules"
cp /bin/busybox "$initramfs/bin/"
cp "$(dirname "$0")/guest-init.sh" "$initramfs/init"
cp "$kernel"/modules/*.ko "$initramfs/modules/"
printf 'shared=%q\njob=%q\n' "$shared" "$job" >"$initramfs/job"
(cd "$initramfs" && find . | busybox cpio -o -H newc 2>/dev/null) >"$job/initramfs.cpio"

# TCG unless the processor virtualises: the /dev/kvm of a software hypervisor
# is slower still. TCG's SMAP emulation breaks 32-bit programs' returns to user
# mode, so the guest's processor has none.
if grep -qwE 'vmx|svm' /proc/cpuinfo && [[ -w /dev/kvm ]]; then
    accel=(-accel kvm -cpu host)
else
    accel=(-accel tcg -cpu max,-smap)
fi

# Commas in a path are doubled in qemu's options.
status=0
timeout "$limit" qemu-system-x86_64 "${accel[@]}" -smp 2 -m 2048 \
    -nodefaults -no-reboot -display none -serial "file:$job/console" \
    -kernel "$kernel/vmlinuz" -initrd "$job/initramfs.cpio" -append "console=ttyS0 quiet panic=-1" \
    -fsdev local,id=root,path=/,readonly=on,security_model=none,multidevs=remap \
    -device virtio-9p-pci,fsdev=root,mount_tag=root \
    -fsdev "local,id=shared,path=${shared//,/,,},security_model=none,multidevs=remap" \
    -device virtio-9p-pci,fsdev=shared,mount_tag=shared ||
    status=$?

cat "$job/out" 2>/dev/null || true
cat "$job/err" >&2 2>/dev/null || true
if [[ -f $job/status ]]; then
    exit "$(<"$job/status")"
fi

if ((status == 124)); then
    why="stopped after $limit s"
else
    why="qemu exited with $status"
fi
if grep -q '^guest: running' "$job/console"; then
    echo "guest.sh: the command did not finish in the guest ($why); the guest's console ends:" >&2
else
    echo "guest.sh: the guest did not boot ($why); its console ends:" >&2
fi
tail -n 20 "$job/console" | sed 's/^/  /' >&2
exit 1
