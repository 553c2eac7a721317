"""The ways users change the files of a folder that a build embeds: edits,
copies that keep an old time, and whole trees put back as rsync -a and
tar x put them back, each of which a build must see."""
import os
import shutil
import subprocess
import tempfile


def append(path, data):
    """Adds bytes data to the end of the file at path."""
    with open(path, 'ab') as f:
        f.write(data)


def older(path, data):
    """Replaces the file at path by one of bytes data and a time of years ago, as mv does."""
    with open(path + '.new', 'wb') as f:
        f.write(data)
    os.utime(path + '.new', (1e9, 1e9))
    os.replace(path + '.new', path)


def in_place(path, data):
    """Writes bytes data over the file at path, in place, and puts its old time back, as cp -p over it does."""
    st = os.stat(path)
    with open(path, 'r+b') as f:
        f.write(data)
        f.truncate()
    os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))


def copied_over(path, data):
    """Copies a file of bytes data and a time of years ago over the file at path with cp -p."""
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, os.path.basename(path))
        with open(source, 'wb') as f:
            f.write(data)
        os.utime(source, (1e9, 1e9))
        subprocess.run(['cp', '-p', source, path], check=True, timeout=60)


def synced_over(path, data):
    """Replaces the file at path by one of bytes data and a time of years ago,
    and puts its folder's time back, as rsync -a does."""
    folder = os.path.dirname(path)
    st = os.stat(folder)
    older(path, data)
    os.utime(folder, ns=(st.st_atime_ns, st.st_mtime_ns))


def extracted_over(path, data):
    """Extracts a tar archive of the file's folder, holding the file as bytes
    data of years ago and the folder with its own time, over them, with tar x."""
    folder = os.path.dirname(path)
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, os.path.basename(folder))
        shutil.copytree(folder, copy)
        with open(os.path.join(copy, os.path.basename(path)), 'wb') as f:
            f.write(data)
        os.utime(os.path.join(copy, os.path.basename(path)), (1e9, 1e9))
        st = os.stat(folder)
        os.utime(copy, ns=(st.st_atime_ns, st.st_mtime_ns))
        subprocess.run(['tar', '-cf', os.path.join(tmp, 'a.tar'), '-C', tmp, os.path.basename(folder)], check=True,
                       timeout=60)
        subprocess.run(['tar', '-xf', os.path.join(tmp, 'a.tar'), '-C', os.path.dirname(folder)], check=True, timeout=60)
