#!/usr/bin/env bash
# Runs a command in a throw-away qemu guest, for 32-bit programs on machines
# whose kernel runs none (the guest's kernel does):
#   guest.sh SHARED COMMAND [ARGUMENTS...]
# The guest sees this machine's files read-only, with whatever it writes kept
# in its memory, wine's server folders in /tmp of its own, and the folder
# SHARED writable at the same path. SHARED/disk is the guest's own disk, kept
# from one guest to the next but seen by no program outside the guests: it
# holds what is written as many small files, which the shared folder is slow
# at. The command runs in the current folder with this environment; its
# output and exit status come back as if it had run here.
#
# One guest serves every command given the same SHARED folder until it has
# had none for a minute, then powers off: booting it and starting programs in
# it are slow. A guest that has not booted within 5 minutes, or a command
# that has not finished within FXHOST_RUNNER_LIMIT seconds (fxhost gives it
# the probe's whole time; 20 minutes where none is given), is stopped; either
# way it says why.
set -euo pipefail

kernel=/var/cache/clipfx/guest
limit=${FXHOST_RUNNER_LIMIT:-1200}
boot_limit=300
shared=$(realpath "$1")
shift

if [[ ! -f $kernel/vmlinuz ]]; then
    echo "guest.sh: no guest kernel in $kernel (scripts/guest-kernel.sh fetches it)" >&2
    exit 1
fi

# The guest's state in SHARED: the jobs, the spool that hands their names to
# the guest (the guest renames it to closed when it powers off), the console,
# and the process id of its qemu.
state=$shared/guest
mkdir -p "$state/jobs"

# Whether this folder's guest runs: its qemu, not another process that got
# the id after it, nor the setsid that becomes qemu. setsid's command line
# names the same initramfs, and while it turns into qemu the process shows
# none at all: a job that looked then would boot a second guest, which finds
# the disk taken.
guest_runs() {
    local cmdline first
    [[ -f $state/pid ]] || return 1
    cmdline=/proc/$(<"$state/pid")/cmdline
    IFS= read -r -d '' first 2>/dev/null <"$cmdline" && [[ $first == qemu-system-x86_64 ]] &&
        grep -qaF "$state/initramfs.cpio" "$cmdline" 2>/dev/null
}

hand_over() {
    guest_runs && touch "$job/ticket" && mv -T "$job/ticket" "$state/spool/$name" 2>/dev/null
}

boot() {
    rm -rf "$state/closed" "$state/spool" "$state/console"
    mkdir "$state/spool"

    # The initramfs: busybox, the guest's init, the modules it inserts and
    # where the shared folder is.
    local initramfs=$state/initramfs
    mkdir -p "$initramfs/bin" "$initramfs/modules"
    cp /bin/busybox "$initramfs/bin/"
    cp "$(dirname "$0")/guest-init.sh" "$initramfs/init"
    cp "$kernel"/modules/*.ko "$initramfs/modules/"
    printf 'shared=%q\n' "$shared" >"$initramfs/paths"

    # The disk: a sparse file, made once per SHARED folder.
    local disk=$state/disk.img
    if [[ ! -f $disk ]]; then
        truncate -s 8G "$disk.new"
        PATH=$PATH:/usr/sbin:/sbin mke2fs -q -t ext4 -F "$disk.new"
        mv "$disk.new" "$disk"
    fi
    mkdir -p "$shared/disk"
    (cd "$initramfs" && find . | busybox cpio -o -H newc 2>/dev/null) >"$state/initramfs.cpio"
    rm -rf "$initramfs"

    # TCG unless the processor virtualises: the /dev/kvm of a software
    # hypervisor is slower still. TCG's SMAP emulation breaks 32-bit
    # programs' returns to user mode, so the guest's processor has none.
    local accel=(-accel tcg -cpu max,-smap)
    if grep -qwE 'vmx|svm' /proc/cpuinfo && [[ -w /dev/kvm ]]; then
        accel=(-accel kvm -cpu host)
    fi

    # Commas in a path are doubled in qemu's options. The guest holds neither
    # the lock nor the caller's output, and runs in a session of its own: a
    # caller that stops its command's process group leaves the guest to
    # serve the next command.
    setsid qemu-system-x86_64 "${accel[@]}" -smp 2 -m 2048 \
        -nodefaults -no-reboot -display none -serial "file:$state/console" \
        -kernel "$kernel/vmlinuz" -initrd "$state/initramfs.cpio" \
        -append "console=ttyS0 quiet panic=-1" \
        -fsdev local,id=root,path=/,readonly=on,security_model=none,multidevs=remap \
        -device virtio-9p-pci,fsdev=root,mount_tag=root \
        -fsdev "local,id=shared,path=${shared//,/,,},security_model=none,multidevs=remap" \
        -device virtio-9p-pci,fsdev=shared,mount_tag=shared \
        -fsdev "local,id=state,path=${state//,/,,},security_model=none" \
        -device virtio-9p-pci,fsdev=state,mount_tag=state \
        -drive "file=${disk//,/,,},if=virtio,format=raw,cache=unsafe" \
        </dev/null >"$state/qemu.log" 2>&1 9>&- &
    echo $! >"$state/pid"
    # The new process is a copy of this shell, then setsid, then qemu.
    while kill -0 $! 2>/dev/null && ! guest_runs; do sleep 0.05; done
}

job=$(mktemp -d "$state/jobs/XXXXXX")
name=$(basename "$job")
trap 'rm -rf "$job"' EXIT

# The command, with this environment and in this folder.
{
    export -p
    printf 'cd %q &&' "$PWD"
    printf ' %q' "$@"
    printf '\n'
} >"$job/command"

# Hands the job to the running guest, or to a new one when none runs or the
# running one is powering off. A guest that ends at once is reported below.
deliver() {
    (
        flock 9
        if ! hand_over; then
            while guest_runs; do sleep 0.2; done
            boot
            hand_over || true
        fi
    ) 9>"$state/lock"
}
deliver

booted() {
    grep -q '^guest: ready' "$state/console" 2>/dev/null
}

# Whether the job waits in the spool (or in the spool the guest closed) or has
# begun: the guest makes its output file before it takes the ticket away, so
# asked in this order the answer holds while the guest moves either.
handed() {
    [[ -e $state/spool/$name || -e $state/closed/$name || -e $job/out ]]
}

start=$SECONDS
why=
tries=1
while [[ ! -f $job/status ]]; do
    elapsed=$((SECONDS - start))
    if [[ ! -e $job/out ]] && { ! guest_runs || ! handed; } && ((tries < 3)); then
        # A guest has been seen to power off idle without ever starting a job
        # handed to it. Its console is kept as lost-console, and the job,
        # which never began, is handed over again: to a new guest where its
        # guest ended, or to the same one where its ticket was lost.
        cp "$state/console" "$state/lost-console" 2>/dev/null || true
        tries=$((tries + 1))
        deliver
        continue
    elif ! guest_runs; then
        why="qemu ended"
        [[ ! -s $state/qemu.log ]] || why+=": $(tail -n 1 "$state/qemu.log")"
    elif ((elapsed >= limit)) || { ((elapsed >= boot_limit)) && ! booted; }; then
        kill "$(<"$state/pid")"
        why="stopped after $elapsed s"
    else
        sleep 0.2
        continue
    fi
    break
done

cat "$job/out" 2>/dev/null || true
cat "$job/err" >&2 2>/dev/null || true
if [[ -f $job/status ]]; then
    exit "$(<"$job/status")"
fi

if booted; then
    echo "guest.sh: the command did not finish in the guest ($why); the guest's console ends:" >&2
else
    echo "guest.sh: the guest did not boot ($why); its console ends:" >&2
fi
tail -n 20 "$state/console" | sed 's/^/  /' >&2
exit 1
