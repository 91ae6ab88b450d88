#!/bin/busybox sh
# The init of the throw-away guest that scripts/guest.sh starts. It mounts
# this machine's files read-only under a writable layer in memory, with wine's
# server folders of its own, the shared folder writable at its own path and
# its own disk in the shared folder's disk/.
# Then it runs the jobs whose names appear in the spool, one at a time, each
# leaving its output and exit status in its folder; after a minute without a
# job it powers off.
/bin/busybox mkdir -p /proc /sys /dev /host /memory /newroot /state
/bin/busybox --install -s /bin
export PATH=/bin

fail() {
    dmesg | tail -n 5
    echo "guest: $*"
    poweroff -f
}

mount -t proc proc /proc
mount -t devtmpfs dev /dev
for module in /modules/*.ko; do
    insmod "$module" || fail "cannot insert $module"
done
. /paths

# The machine's files and the shared folder are cached: only the guest
# changes them while it runs. The state folder is not, so new jobs show.
nine="trans=virtio,version=9p2000.L,msize=524288"
mount -t 9p -o "$nine,ro,cache=loose" root /host || fail "cannot mount the machine's files"
mount -t 9p -o "$nine" state /state || fail "cannot mount the guest's state folder"
mount -t tmpfs memory /memory
mkdir /memory/upper /memory/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/memory/upper,workdir=/memory/work /newroot ||
    fail "cannot lay a writable layer over the machine's files"
# Wine's server folders in /tmp belong to this machine's wineservers: the
# guest's own start empty. The rest of /tmp stays, as the commands may live
# there.
for folder in /newroot/tmp/.wine-*; do
    [ -d "$folder" ] && mount -t tmpfs wine "$folder"
done
mkdir -p "/newroot$shared"
mount -t 9p -o "$nine,cache=loose" shared "/newroot$shared" || fail "cannot mount $shared"
mount -t ext4 /dev/vda "/newroot$shared/disk" || fail "cannot mount the guest's disk"
mount -t proc proc /newroot/proc
mount -t sysfs sys /newroot/sys
mount -t devtmpfs dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs shm /newroot/dev/shm
echo "guest: ready"

# Runs the jobs named in spool folder $1. Cached files are dropped first, so
# a job sees what changed on the machine since the last one, and what it wrote
# reaches the machine before its status does, which appears whole.
run_jobs() {
    for ticket in "$1"/*; do
        [ -e "$ticket" ] || return 1
        job=/state/jobs/${ticket##*/}
        : >"$job/out"
        rm "$ticket"
        echo 3 >/proc/sys/vm/drop_caches
        chroot /newroot /bin/bash -c "$(cat "$job/command")" </dev/null >"$job/out" 2>"$job/err"
        status=$?
        sync
        echo "$status" >"$job/status.new"
        mv "$job/status.new" "$job/status"
    done
}

now() {
    read -r seconds _ </proc/uptime
    echo "${seconds%.*}"
}

last=$(now)
while [ $(($(now) - last)) -lt 60 ]; do
    if run_jobs /state/spool; then
        last=$(now)
    else
        sleep 0.2
    fi
done

# Jobs handed over while the spool closes still run.
mv /state/spool /state/closed
run_jobs /state/closed

# What the jobs left running gets a moment to save its state and end.
kill -TERM -1
sleep 1
umount "/newroot$shared/disk"
sync
poweroff -f
