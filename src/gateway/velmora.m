%VELMORA  Tango control-system devices through numeric command tags.
%   R = VELMORA(int16(TAG), DEV, ...) runs the operation TAG on device DEV (a char row:
%   'sys/tg_test/1', or 'tango://host:port/sys/tg_test/1#dbase=no') with the operation's inputs,
%   and gives its result. A failed call gives -1 and raises no error: VELMORA(int16(0)) is then -1
%   (0 after a call that succeeded) and VELMORA(int16(1)) the error stack, a 1-by-n struct with the
%   fields reason, desc, origin, severity and severity_str, deepest cause first.
%
%   Values cross in the MATLAB class of their Tango type, with no conversion: int32(5) where a
%   DevLong goes, a char row where a DevString goes; names are char rows.
%
%   Tags
%     -2 gateway version            -1 Tango interface version
%      0 error code of the last call  1 error stack of the last call
%      2 open a device                3 close a device ('*' every device)
%      4 run a command               18 describe all commands     19 describe one command
%      5 read an attribute            6 read attributes
%      7 write an attribute           8 write attributes          25 attribute names
%     15 attribute configuration     16 set attribute configuration
%      9 status  10 ping  11 info  12 state  13 description  14 administration device
%     17 black box                   36 IDL version
%     20 set time-out  21 time-out   22 set data source           23 data source
%     24 command history             26 attribute history
%     27 polling status  28 is a command polled  29 is an attribute polled
%     30 poll a command  31 poll an attribute  32, 33 stop polling them  34, 35 their periods
%     37 device properties  38 write them  39 delete them
%     40 one property       41 write one   42 delete one
%
%   Each tag has its page, with its inputs, the classes and shapes of its output and the error
%   stack of each failure: docs/README.md and docs/tags/ in the source tree.
%
%   The named functions (velmora_read, velmora_write, velmora_command, ...; help Contents in their
%   folder lists them) do the same operations and more with MATLAB's conventions: values converted
%   to the type a device declares, MATLAB strings wherever a text goes, failures raised as errors
%   identified as velmora:<reason>.
%
%   Example:
%     r = velmora(int16(5), 'sys/tg_test/1', 'double_scalar');
%     if velmora(int16(0)) < 0, s = velmora(int16(1)); disp(s(end).desc), else, disp(r.value), end
%
%   See also VELMORA_READ, VELMORA_WRITE, VELMORA_COMMAND, VELMORA_LAST_ERROR.

% This file is the help of the MEX file beside it (MATLAB and Octave read a MEX file's help from
% an M-file of the same name in its folder, and call the MEX file, which comes first there). The
% build copies it next to velmora.mex / velmora.mexa64.
