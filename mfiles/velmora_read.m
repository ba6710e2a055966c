function varargout = velmora_read(devices, attributes, varargin)
  %VELMORA_READ  Read attributes of Tango devices.
  %   V = VELMORA_READ(DEV, ATTR) reads attribute ATTR of device DEV and gives its value in the
  %   attribute's type: a number, a 1-by-n row (spectrum), a rows-by-columns matrix (image), a char
  %   row, or a cell of texts. For a writable scalar V is the value read, not the set value.
  %
  %   [V, Q, T, W] = VELMORA_READ(DEV, ATTR) also gives the quality name ('VALID', 'INVALID',
  %   'ALARM', 'CHANGING' or 'WARNING'), the time of the reading as a date number (UTC), and the set
  %   value of a writable scalar ([] for any other attribute).
  %
  %   R = VELMORA_READ(DEV, {A1, A2, ...}) reads several attributes of one device in one call;
  %   R = VELMORA_READ({D1, D2, ...}, ATTR) reads one attribute of several devices. R is a 1-by-n struct
  %   with the fields device, name, value, quality, time and error: error is '' for an item that was
  %   read and says why otherwise, so that one item that fails does not hide the others.
  %
  %   ... = VELMORA_READ(..., 'datetime') gives the times as datetime values in UTC (MATLAB only).
  %
  %   A single read that fails raises an error with the identifier velmora:<reason> (see
  %   VELMORA_LAST_ERROR for the whole stack).
  %
  %   Example:
  %     v = velmora_read('sys/tg_test/1', 'double_scalar')
  %     [v, q, t] = velmora_read('sys/tg_test/1', 'short_scalar_ro');
  %     r = velmora_read('sys/tg_test/1', {'short_scalar', 'long_scalar'});
  %
  %   See also VELMORA_WRITE, VELMORA_ATTRIBUTES, VELMORA_ATTRIBUTE_HISTORY, VELMORA_LAST_ERROR.
  as_datetime = numel(varargin) == 1 && ischar(varargin{1}) && strcmpi(varargin{1}, 'datetime');
  if ~isempty(varargin) && ~as_datetime
    refuse('invalid_argument', 'velmora_read: the only option is ''datetime''');
  end
  if as_datetime && exist('OCTAVE_VERSION', 'builtin')
    refuse('no_datetime', 'velmora_read: datetime values need MATLAB; Octave has none');
  end
  if iscell(devices) || iscell(attributes)
    r = read_items(devices, attributes);
    if as_datetime
      for k = 1:numel(r), r(k).time = utc(r(k).time); end
    end
    varargout{1} = r;
    return;
  end
  reading = gateway(describe(devices, 'attribute', attributes), 5, devices, attributes);
  [v, q, t, w] = parts(reading);
  if as_datetime, t = utc(t); end
  varargout = {v, q, t, w};
  varargout = varargout(1:max(1, nargout));
end

function [v, q, t, w] = parts(reading)
  % The value, quality, time and set value of one reading of the gateway.
  v = reading.value;
  w = [];
  % A writable scalar reads as its read value and its set value.
  if isnumeric(v) && reading.m == 0 && reading.n == 1 && numel(v) == 2
    w = v(2);
    v = v(1);
  end
  q = reading.quality_str;
  t = reading.time;
end

function r = read_items(devices, attributes)
  % One item per attribute of one device (tag 6 for all, each alone when that fails) or per device.
  if iscell(devices) && iscell(attributes)
    refuse('invalid_argument', 'velmora_read: several devices, or several attributes of one, not both');
  end
  if iscell(attributes)
    names = attributes;
    devs = repmat({devices}, size(names));
  else
    devs = devices;
    names = repmat({attributes}, size(devs));
  end
  r = struct('device', devs, 'name', names, 'value', [], 'quality', '', 'time', [], 'error', '');
  r = reshape(r, 1, []);
  if iscell(attributes) && ~isempty(attributes)
    readings = velmora(int16(6), devices, row_list(attributes));
    if velmora(int16(0)) == 0
      for k = 1:numel(r)
        [r(k).value, r(k).quality, r(k).time] = parts(readings(k));
      end
      return;
    end
  end
  for k = 1:numel(r)
    reading = velmora(int16(5), r(k).device, r(k).name);
    if velmora(int16(0)) == 0
      [r(k).value, r(k).quality, r(k).time] = parts(reading);
    else
      s = velmora(int16(1));
      r(k).error = sprintf('%s: %s', s(1).reason, s(1).desc);
    end
  end
end

function t = utc(t)
  if isempty(t), return; end
  t = datetime(t, 'ConvertFrom', 'datenum', 'TimeZone', 'UTC');
end
