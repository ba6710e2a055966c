classdef string
  % A stand-in for MATLAB's string arrays in a host without them (Octave 7 has no string class):
  % texts of any shape that answer class, isa, size, numel, isscalar, char and cellstr as a string
  % array does, so that the functions (which know a string by isa(x, 'string')) run the same
  % conversion here that they run in MATLAB. string(T) holds T, a char row or a cell of them.
  properties (Access = private)
    texts = {};
  end
  methods
    function s = string(texts)
      if ischar(texts), texts = {texts}; end
      s.texts = texts;
    end
    function c = char(s)
      c = char(s.texts{:});
      % MATLAB's char("") is 0-by-0, as is each empty text that cellstr gives.
      if isempty(c), c = ''; end
    end
    function c = cellstr(s)
      c = s.texts;
      c(cellfun('isempty', c)) = {''};
    end
    function varargout = size(s, varargin)
      [varargout{1:max(nargout, 1)}] = size(s.texts, varargin{:});
    end
    function n = numel(s, varargin)
      n = numel(s.texts);
    end
    function t = isscalar(s)
      t = numel(s.texts) == 1;
    end
    function t = isempty(s)
      t = isempty(s.texts);
    end
  end
end
