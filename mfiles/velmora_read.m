function [v, q, t, w, varargout] = velmora_read(devices, attributes, varargin)
  %VELMORA_READ  Read attributes of Tango devices.
  %   V = VELMORA_READ(DEV, ATTR) reads attribute ATTR of device DEV and gives its value in the
  %   attribute's type: a scalar 1-by-1, a spectrum a 1-by-n row, an image a rows-by-columns matrix;
  %   DevShort int16, DevLong int32, DevLong64 int64, DevUChar uint8, DevUShort uint16, DevULong
  %   uint32, DevULong64 uint64, DevFloat single, DevDouble double, DevBoolean logical; DevString a
  %   char row, DevState and DevEnum their name or label; several texts a cell of their shape;
  %   DevEncoded a struct with format and data. [] for a reading without a value. A write-only
  %   attribute reads as its set value. Names match in any letter case.
  %
  %   [V, Q, T, W] = VELMORA_READ(DEV, ATTR) also gives the quality name ('VALID', 'INVALID',
  %   'ALARM', 'CHANGING' or 'WARNING'), the time of the reading as a date number (UTC), and the set
  %   value of a writable attribute of any format ([] for one that is not writable).
  %
  %   R = VELMORA_READ(DEV, {A1, A2, ...}) reads several attributes of one device in one call;
  %   R = VELMORA_READ({D1, D2, ...}, ATTR) reads one attribute of several devices. R is a 1-by-n struct
  %   with the fields device, name, value, quality, time and error: error is '' for an item that was
  %   read and '<id>: <text>' otherwise, so that one item that fails does not hide the others.
  %   Several devices are asked at once: every request is sent before any answer is waited for, so
  %   that N devices cost the slowest of them, and one that does not answer costs its own time-out
  %   while the others keep their values. R = VELMORA_READ({D1, ...}, {A1, ...}) reads the same
  %   attributes of every device: R(j, k) is attribute j of device k. A device name holding '*' is a
  %   pattern of the Tango database's ('sys/tg_test/*'): it stands for the devices exported now that
  %   match it, each read as one of several devices (none: a result with no items).
  %
  %   ... = VELMORA_READ(..., 'posix') gives the times as seconds since 1970 (UTC, to the device's
  %   microsecond); 'datetime' as datetime values in UTC (MATLAB only: refused in Octave with
  %   velmora:no_datetime); 'datenum' is the default.
  %
  %   A single read that fails raises an error with the identifier velmora:<reason> (see
  %   VELMORA_LAST_ERROR for the whole stack); inputs it does not take raise velmora:invalid_argument.
  %
  %   Example:
  %     >> v = velmora_read('sys/tg_test/1', 'double_scalar');
  %     >> class(v)
  %     ans = double
  %     >> [v, q, t, w] = velmora_read('sys/tg_test/1', 'short_scalar');
  %     >> disp(q)
  %     VALID
  %     >> r = velmora_read('sys/tg_test/1', {'short_scalar', 'long_scalar'}, 'posix');
  %     >> size(r)
  %     ans =
  %        1   2
  %     >> [~, ~, t] = velmora_read('sys/tg_test/1', 'short_scalar', 'datetime'); disp(class(t))  % doctest: +SKIP_IF(DOCTEST_OCTAVE)
  %     datetime
  %
  %
  %   See also VELMORA_WRITE, VELMORA_ATTRIBUTES, VELMORA_ATTRIBUTE_HISTORY, VELMORA_LAST_ERROR.
  if nargin > 1
    % One engine call, which decides the form (one attribute, several, several devices) or says the
    % arguments are of another: MATLAB strings, which M converts, 'datetime', or a refusal, which the
    % checks below word. The engine makes only the outputs asked for.
    try
      if nargout < 2
        v = velmora_engine('read', devices, attributes, varargin{:});
        return;
      elseif nargout < 5
        [v, q, t, w] = velmora_engine('read', devices, attributes, varargin{:});
        return;
      end
    catch err
      if ~strcmp(err.identifier, 'velmora:other_form'), raise(err); end
    end
  end
  check_count(nargin, 2, 3);
  [option, as_datetime] = times_option(varargin{:});
  if ~ischar(devices), devices = plain(devices); end
  % A name with '*' is a pattern: the devices exported now that match it.
  if ischar(devices) && any(devices(:) == '*'), devices = {devices}; end
  if ~ischar(attributes), attributes = plain(attributes); end
  several = iscell(devices) || iscell(attributes);
  if several
    check_outputs(nargout, 1, ' for several items');
  else
    check_outputs(nargout, 4);
  end
  if iscell(devices)
    devices = text_list(devices, 'the device names');
  else
    devices = name_arg(devices, 'the device name');
  end
  if iscell(attributes)
    attributes = text_list(attributes, 'the attribute names');
  else
    attributes = name_arg(attributes, 'the attribute name');
  end
  try
    if several
      v = velmora_engine('read', devices, attributes, option{:});
    else
      [v, q, t, w] = velmora_engine('read', devices, attributes, option{:});
    end
  catch err
    raise(err);
  end
  if ~as_datetime, return; end
  if several
    v = datetimes(v);
  else
    t = datetimes(t);
  end
end
