"""Long calls hear Ctrl-C and report progress, and other threads run meanwhile."""

import os
import signal
import threading
import time

import pytest

import ondrix


def test_ctrl_c_stops_a_long_enumeration_part_way(rule):
    heard = []

    def interrupt_once_under_way(done, total):
        heard.append((done, total))
        if len(heard) == 1:
            os.kill(os.getpid(), signal.SIGINT)

    with pytest.raises(KeyboardInterrupt):
        ondrix.enumerate(rule, 19, 40, progress=interrupt_once_under_way)  # a minute or more when left to run
    done, total = heard[-1]
    assert len(heard) <= 3 and done < total


def test_progress_is_heard_and_an_exception_in_it_stops_the_work(rule):
    heard = []
    found = ondrix.enumerate(rule, 14, 14, progress=lambda done, total: heard.append((done, total)))
    assert heard and heard[-1][0] == heard[-1][1] == found["rows"]
    assert [d for d, _ in heard] == sorted(d for d, _ in heard)

    calls = []

    def give_up(done, total):
        calls.append(done)
        raise RuntimeError(f"stop at {done} of {total}")

    with pytest.raises(RuntimeError, match="stop at"):
        ondrix.enumerate(rule, 19, 40, progress=give_up)
    assert len(calls) == 1


def test_the_gil_is_free_while_the_core_works(rule):
    # The long call ends itself once another thread has run Python twenty
    # times meanwhile, however fast or slow the machine.
    ticks = []
    stop = threading.Event()

    def count():
        while not stop.is_set():
            ticks.append(1)
            time.sleep(0.001)

    class Enough(Exception):
        pass

    def enough(done, total):
        if len(ticks) >= 20:
            raise Enough

    counter = threading.Thread(target=count)
    counter.start()
    try:
        with pytest.raises(Enough):
            ondrix.enumerate(rule, 19, 40, progress=enough)
    finally:
        stop.set()
        counter.join()
    assert len(ticks) >= 20
